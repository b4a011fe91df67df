#pragma once
// The social network: sign-in that links the player's record to a social account, sign-out, the graph
// queries for friends and pictures, and app events. No social-network service exists yet: sign-in and the
// queries answer as failed, events are hooks, and the player is never signed in.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/wire/wire.h"
#include "engine/core/component.h"

namespace zk {

class FriendsController;
class UserController;

class FacebookController : public Component {
  public:
    struct Links {
        UserController* user = nullptr;
        FriendsController* friends = nullptr;
    };
    void Init(Links links) { _links = links; }

    // Signed in with the service and flagged so in the player record; never, until a service exists.
    bool IsLoggedIn() const { return false; }
    // Hook: the sign-in flow (read permissions, then "fb-connect" with the token). Without a service it
    // answers (false, none) at once.
    void SigninToFacebook(std::function<void(bool success, const FbConnectResponseDTO* response)> callback);
    // Signs out: clears the record's social flag (saved) and the friends list.
    void LogoutToFacebook();
    // Hook: the app event after every race ("fb_mobile_level_achieved" with the trophy count).
    void LogAchievedLevelEvent(std::string_view level);
    // Hook: the purchase app event of a store purchase.
    void LogPurchasedEvent(int numItems, std::string_view contentType, std::string_view contentId,
                           std::string_view currency, double price);
    // Hook: an app event of any name with text parameters (and a value to sum).
    void CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    void CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters, float valToSum);

  private:
    Links _links;
};

}  // namespace zk
