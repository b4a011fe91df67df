/*
 * Merges the player's row into an already ranked list in one pass, numbering rows as they are
 * appended, so skipped null entries leave no gap.
 */
#include "game/social/friend_leaderboard.h"

namespace zk {

std::vector<FriendLeaderboardRow> FriendLeaderboardRows(const std::vector<FriendPtr>& friends, int myTrophy,
                                                        const std::string& myNickname) {
    std::vector<FriendLeaderboardRow> rows;
    int order = 1;
    bool meShown = false;
    for (const FriendPtr& f : friends) {
        if (!f) continue;
        // With friends at 50, 30, 30 and `myTrophy` 30, the player gets order 2 and the equals 3
        // and 4.
        if (!meShown && f->Trophy <= myTrophy) {
            rows.push_back({order++, myTrophy, myNickname, true, nullptr});
            meShown = true;
        }
        rows.push_back({order++, f->Trophy, f->Nickname, false, f});
    }
    if (!meShown) rows.push_back({order, myTrophy, myNickname, true, nullptr});
    return rows;
}

}  // namespace zk
