#pragma once
// The player's friends on the social network who also play, with their trophies, for the social popup:
// the social network's "me/friends" ids, then "get-friends" for their records, ranked by trophies; then
// their pictures, one friend after the other, each asked again every second until it comes.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/wire/wire.h"
#include "engine/core/component.h"
#include "game/social/friend.h"

namespace zk {

class FacebookController;
class NetworkController;

class FriendsController : public Component {
  public:
    struct Links {
        NetworkController* network = nullptr;
        FacebookController* facebook = nullptr;
        // The player's own user id: an answer naming the player is not a friend.
        std::function<std::string()> myUserId;
    };
    void Init(Links links) { _links = std::move(links); }

    // The friends found, most trophies first (the answer's order among equal trophies).
    std::vector<FriendPtr> FriendsList;
    // True once the list has been filled from the backend in this run.
    bool IsInitCompleted = false;

    // Fills FriendsList (the social network's ids are asked once per sign-in) and answers callback(true)
    // or callback(false); on success the picture loop starts.
    void InitFriends(std::function<void(bool)> callback);
    // Empties the list, clears IsInitCompleted and forgets the ids (on social sign-out); a picture loop
    // still running stops.
    void ClearFriends();

    // The "id" values of a "me/friends" answer's "data" list in order; none when the answer holds no such
    // list.
    static std::optional<std::vector<std::string>> FriendIds(const std::string& answer);
    // The friends of a "get-friends" answer, ranked: entries naming the player, an id the social network
    // did not list, or a friend already taken are left out.
    static std::vector<FriendPtr> RankedFriends(const std::vector<FriendDTO>& answer,
                                                const std::vector<std::string>& fbIds, const std::string& myUserId);

    static constexpr double PICTURE_RETRY_SECONDS = 1;

  private:
    void FetchFromBackend(std::function<void(bool)> callback);
    Routine PictureLoop(std::vector<FriendPtr> friends, int generation);

    Links _links;
    std::optional<std::vector<std::string>> _fbIds;
    // Rises on every clear, so answers and loops of an earlier list do nothing.
    int _generation = 0;
};

}  // namespace zk
