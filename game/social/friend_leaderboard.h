#pragma once
// The order of the social popup's friend leaderboard: the friends as FriendsController ranks them (most
// trophies first), with the player's own row before the first friend who has no more trophies than the
// player, or last, and the running order numbers from 1.

#include <string>
#include <vector>

#include "game/social/friend.h"

namespace zk {

struct FriendLeaderboardRow {
    int order = 0;
    int trophy = 0;
    std::string nickname;
    bool isMe = false;
    // The friend of the row; null on the player's own row.
    FriendPtr friendEntry;
};

// `friends` in the list's order (most trophies first).
std::vector<FriendLeaderboardRow> FriendLeaderboardRows(const std::vector<FriendPtr>& friends, int myTrophy,
                                                        const std::string& myNickname);

}  // namespace zk
