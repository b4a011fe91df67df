#pragma once
// A friend on the social network who plays, as the social popup shows them: kept in memory for the run.

#include <memory>
#include <string>

namespace zk {

struct Friend {
    std::string FacebookId;  // the friend's social-network account id
    std::string UserId;      // the friend's player id on the backend
    std::string Nickname;
    int Trophy = 0;
    // The PNG bytes of the friend's picture; empty until fetched.
    std::string ProfilePicture;
};

// Shared, so a row on screen keeps its friend (and sees the picture arrive) even when the list is cleared.
using FriendPtr = std::shared_ptr<Friend>;

}  // namespace zk
