/*
 * Keeps the friends list in its empty state: InitFriends fails before it returns, and ClearFriends
 * resets list, flag and ids together.
 */
#include "game/social/friends_controller.h"

#include "engine/core/log.h"

namespace zk {

void FriendsController::InitFriends(std::function<void(bool)> callback) {
    log::Info("Friends: no social-network service on this platform");
    if (callback) callback(false);
}

void FriendsController::ClearFriends() {
    FriendsList.clear();
    IsInitCompleted = false;
    _fbIds.clear();
}

}  // namespace zk
