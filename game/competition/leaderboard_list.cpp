#include "game/competition/leaderboard_list.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace zk {

namespace {

Player FromDto(const PlayerDTO& p) {
    return Player{p._id, p.order, p.nickname, p.trophy, false, p.country};
}

// The received rows in rank order, each id and each order once (the first one kept): the merge renumbers by
// position, so a repeated row would push every later row down.
std::vector<const PlayerDTO*> InRankOrder(const std::vector<PlayerDTO>& received) {
    std::vector<const PlayerDTO*> rows;
    rows.reserve(received.size());
    for (const PlayerDTO& p : received) rows.push_back(&p);
    auto byOrder = [](const PlayerDTO* a, const PlayerDTO* b) { return a->order < b->order; };
    if (!std::is_sorted(rows.begin(), rows.end(), byOrder)) std::stable_sort(rows.begin(), rows.end(), byOrder);
    std::unordered_set<std::string_view> ids;
    ids.reserve(rows.size());
    const PlayerDTO* previous = nullptr;
    std::erase_if(rows, [&](const PlayerDTO* p) {
        const bool repeated =
            (previous && previous->order == p->order) || (!p->_id.empty() && !ids.insert(p->_id).second);
        if (!repeated) previous = p;
        return repeated;
    });
    return rows;
}

}  // namespace

const Player* LeaderboardList::Find(int order) const {
    auto found = _rows.find(order);
    return found == _rows.end() ? nullptr : &found->second;
}

void LeaderboardList::Store(Player row) {
    const int order = row.Order;
    _rows.emplace(order, std::move(row));
    _min = std::min(_min, order);
    _max = std::max(_max, order);
}

void LeaderboardList::MergeMainPage(const std::vector<PlayerDTO>& received, const MyPlayer& me) {
    // A main page replaces what an earlier one left: merging into held rows would keep stale rows at the
    // orders the new merge renumbers.
    Clear();
    bool added = false;
    bool found = false;
    for (const PlayerDTO* sorted : InRankOrder(received)) {
        const PlayerDTO& p = *sorted;
        Player row = FromDto(p);
        if (!added && me.Trophy >= row.Trophy) {
            Player mine{me.Id, found ? p.order - 1 : p.order, me.Nickname, me.Trophy, true, me.CountryCode};
            _myOrder = mine.Order;
            Store(std::move(mine));
            added = true;
        }
        if (row.Id == me.Id) {
            found = true;
            continue;
        }
        if (added && !found) {
            row.Order += 1;  // between the player's new place and the old one
        } else if (found && !added) {
            row.Order -= 1;  // after the player's old place
        }
        Store(std::move(row));
    }
    if (!added) {
        Player mine{me.Id, _max == EMPTY_MAX ? 1 : _max + 1, me.Nickname, me.Trophy, true, ""};
        _myOrder = mine.Order;
        Store(std::move(mine));
    }
}

void LeaderboardList::AddPage(const std::vector<PlayerDTO>& rows, const std::string& myId) {
    for (const PlayerDTO& p : rows) {
        Player row = FromDto(p);
        if (!myId.empty() && row.Id == myId) row.Nickname = OWN_STALE_ROW_NICKNAME;
        Store(std::move(row));
    }
}

void LeaderboardList::Clear() {
    _rows.clear();
    _min = EMPTY_MIN;
    _max = EMPTY_MAX;
    _myOrder = 0;
}

}  // namespace zk
