#pragma once
// The social network: sign-in that links the player's record to a social account (the platform's sign-in,
// then "fb-connect" with the access token), sign-out, the graph queries for friends and pictures, and the
// network's app events. Events sent before the network's service has initialised wait for it and go out
// from its completion.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/wire/wire.h"
#include "engine/core/component.h"
#include "engine/platform/analytics_channel.h"
#include "engine/platform/social_network_service.h"

namespace zk {

class FriendsController;
class NetworkController;
class UserController;

class FacebookController : public Component {
  public:
    // The social network's app events: an event's name, its parameters and its value to sum; a purchase's
    // amount, currency and parameters. The hub sends them down the network's analytics channel.
    using EventSink = std::function<void(std::string_view name, const AnalyticsParameters& parameters,
                                         std::optional<double> valueToSum)>;
    using PurchaseSink =
        std::function<void(double amount, std::string_view currency, const AnalyticsParameters& parameters)>;
    using SigninCallback = std::function<void(bool success, const FbConnectResponseDTO* response)>;

    struct Links {
        UserController* user = nullptr;
        FriendsController* friends = nullptr;
        NetworkController* network = nullptr;
        SocialNetworkService* sdk = nullptr;
        EventSink logEvent;        // empty: events are only logged
        PurchaseSink logPurchase;  // empty: purchases are only logged
    };
    // Sets the links and starts the social network's service (reports the activation once it is ready).
    void Init(Links links);

    // The token text of the last successful sign-in; empty before.
    std::string AccessTokenString;

    // Signed in at the social network and flagged so in the player record: both are needed.
    bool IsLoggedIn() const;
    // The platform's sign-in, then "fb-connect" with the token. `callback` gets (true, the answer) when the
    // backend took the link (the answer may name another player record), (false, null) otherwise; a failed
    // connect signs out again. Safe to call when the controller goes away meanwhile (nothing is called).
    void SigninToFacebook(SigninCallback callback);
    // Signs out at the network, clears the record's social flag (saved), drops the player's picture and
    // the friends list.
    void LogoutToFacebook();

    // Graph queries: "me/friends"; "<fbId>/picture?height=100"; "me/picture?height=100".
    void GetFacebookFriends(std::function<void(const SocialGraphResult&)> callback);
    void GetProfilePictureUrl(const std::string& fbId, std::function<void(const SocialGraphResult&)> callback);
    void GetMyProfilePictureUrl(std::function<void(const SocialGraphResult&)> callback);
    // The invitation dialog with `message`; its result is only logged.
    void AppRequest(const std::string& message);

    // Standard app events.
    void LogAchievedLevelEvent(std::string_view level);
    void LogCompletedTutorialEvent(std::string_view contentId, bool success);
    void LogUnlockedAchievementEvent(std::string_view description);
    void LogInitiatedCheckoutEvent(std::string_view contentId, std::string_view contentType, int numItems,
                                   bool paymentInfoAvailable, std::string_view currency, double totalPrice);
    void LogPurchasedEvent(int numItems, std::string_view contentType, std::string_view contentId,
                           std::string_view currency, double price);
    // An app event of any name with text parameters (and a value to sum).
    void CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    void CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters, float valToSum);

  private:
    void StartSdk();
    void OnConnected(const FbConnectResponseDTO& response, const SigninCallback& callback);
    // Sends now when the service is initialised, else after its initialisation.
    void Send(std::function<void()> event);
    void SendEvent(std::string name, AnalyticsParameters parameters, std::optional<double> valueToSum);

    Links _links;
    bool _initializing = false;
    std::vector<std::function<void()>> _waitingEvents;
};

}  // namespace zk
