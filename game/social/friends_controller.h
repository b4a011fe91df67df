#pragma once
// The player's friends on the social network who also play, with their trophies, for the social popup.
// Without a social-network service the list stays empty and InitFriends answers false.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/wire/wire.h"
#include "engine/core/component.h"

namespace zk {

class FriendsController : public Component {
  public:
    // Friends in trophy order, the player included, once InitFriends has succeeded.
    std::vector<FriendDTO> FriendsList;
    bool IsInitCompleted = false;

    // Hook: asks the social network for the friends' ids, then "get-friends" for their records, and fills
    // FriendsList. Without a service it answers callback(false) at once.
    void InitFriends(std::function<void(bool)> callback);
    // Empties the list and forgets the ids (on social sign-out).
    void ClearFriends();

  private:
    std::vector<std::string> _fbIds;
};

}  // namespace zk
