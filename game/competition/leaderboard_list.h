#pragma once
// One leaderboard (global or a country's) as the client holds it: rows by rank (order), the smallest and
// largest order held, and the order of the player's own row. The main page is merged with the player's
// own row, placed by the player's current trophy count; later pages are stored as they come.

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "common/wire/leaderboard_dto.h"

namespace zk {

// One leaderboard row.
struct Player {
    std::string Id;
    int Order = 0;  // 1-based rank
    std::string Nickname;
    int Trophy = 0;
    bool IsMyPlayer = false;  // the row standing for the local player
    std::string CountryCode;  // as the backend sent it
};

// Who the local player is, for the merge.
struct MyPlayer {
    std::string Id;
    std::string Nickname;
    std::string CountryCode;
    int Trophy = 0;
};

class LeaderboardList {
  public:
    // The nickname a page row carrying the player's own id is shown under: the player stands at the merged
    // order already, and a page row of theirs is their stale server row.
    static constexpr const char* OWN_STALE_ROW_NICKNAME = "Guest38532";
    static constexpr int EMPTY_MIN = INT_MAX;
    static constexpr int EMPTY_MAX = INT_MIN;

    int Min() const { return _min; }
    int Max() const { return _max; }
    int MyOrder() const { return _myOrder; }
    int Count() const { return static_cast<int>(_rows.size()); }
    bool Empty() const { return _rows.empty(); }
    // The row of `order`, or null when that order is not held.
    const Player* Find(int order) const;

    // Replaces the list by the main page `rows` with the player's own row placed before the first row whose
    // trophy count is at most `me.Trophy`; the rows it passes are renumbered so that the orders stay
    // consecutive, and a row of the player's own id is dropped (the placed row stands for it). Rows are
    // taken in rank order, a repeated id or order once.
    void MergeMainPage(const std::vector<PlayerDTO>& rows, const MyPlayer& me);
    // Adds a page of rows; orders already held are kept as they are. A row carrying `myId` is renamed
    // OWN_STALE_ROW_NICKNAME and stays a plain row.
    void AddPage(const std::vector<PlayerDTO>& rows, const std::string& myId);
    void Clear();

  private:
    void Store(Player row);

    std::map<int, Player> _rows;
    int _min = EMPTY_MIN;
    int _max = EMPTY_MAX;
    int _myOrder = 0;
};

}  // namespace zk
