#pragma once
// One leaderboard ranked by trophies (most first), ties by player key (lowest first), so positions are
// consecutive and stable. Trophy totals are small integers: a Fenwick tree counts players per total, which
// gives a position or finds the total at a position in O(log T); within one total the players are kept in a
// CountedSet (an order-statistic tree), so a player's offset, the player at an offset, an insert and a
// removal are O(log n) however many players share the total (every new player starts at 0: a sorted array
// there made each change cost in proportion to that crowd). Not thread-safe (Leaderboards locks).

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/mirror/counted_set.h"

namespace zk::server {

class RankIndex {
  public:
    // Inserts the player, or moves them to a new total. Negative totals count as 0.
    void Set(std::int64_t player, int trophy);
    void Remove(std::int64_t player);
    int Size() const { return _size; }
    // 1-based position, or 0 when the player is not on the board.
    int PositionOf(std::int64_t player) const;
    // Position a total of `trophy` would have if a new player reached it (ahead of nobody with the same
    // total): players with more trophies + 1.
    int PositionOfTrophy(int trophy) const;
    // (player, trophy) at positions first..last (1-based, inclusive), clipped to the board.
    std::vector<std::pair<std::int64_t, int>> Range(int first, int last) const;

  private:
    void Grow(int trophy);
    void Add(int slot, int delta);
    // Players in slots 0..slot (slot = _capacity − 1 − trophy, so these hold trophy totals ≥ the slot's).
    int Prefix(int slot) const;
    // Smallest slot whose prefix count reaches `count` (1 ≤ count ≤ _size).
    int FindSlot(int count) const;
    int SlotOf(int trophy) const { return _capacity - 1 - trophy; }
    // The player's total, or NONE when not on the board.
    int TrophyOf(std::int64_t player) const;
    // Records the player's total (NONE: off the board).
    void SetTrophyOf(std::int64_t player, int trophy);

    static constexpr int NONE = -1;
    // Player keys are the database's row ids, dense from 1: below this bound a flat array holds their
    // totals (one memory read per look-up, where a hash map took two); other keys go to the map.
    static constexpr std::int64_t DENSE_KEYS = std::int64_t{1} << 24;

    int _capacity = 0;
    int _size = 0;
    std::vector<int> _tree;
    std::deque<CountedSet> _buckets;  // by trophy; a deque, so growing never copies a tree
    std::vector<int> _denseTrophy;    // by key; NONE where not on the board
    std::unordered_map<std::int64_t, int> _sparseTrophy;
};

}  // namespace zk::server
