#pragma once
// The leaderboard index as it was before its buckets became order-statistic trees: within one trophy total
// the players were one sorted array, so a change cost time in proportion to the players sharing the total.
// Kept only as the benchmarks' reference figure.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zk::server::bench {

class SortedBucketRankIndex {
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

    int _capacity = 0;
    int _size = 0;
    std::vector<int> _tree;
    std::vector<std::vector<std::int64_t>> _buckets;  // by trophy
    std::unordered_map<std::int64_t, int> _trophyOf;
};

inline void SortedBucketRankIndex::Grow(int trophy) {
    if (trophy < _capacity) return;
    int capacity = std::max(1024, _capacity);
    while (capacity <= trophy) capacity *= 2;
    _capacity = capacity;
    _buckets.resize(static_cast<std::size_t>(capacity));
    // Slots depend on the capacity: rebuild the tree from the buckets.
    _tree.assign(static_cast<std::size_t>(capacity) + 1, 0);
    for (int t = 0; t < capacity; ++t) {
        int n = static_cast<int>(_buckets[static_cast<std::size_t>(t)].size());
        if (n) Add(SlotOf(t), n);
    }
}

inline void SortedBucketRankIndex::Add(int slot, int delta) {
    for (int i = slot + 1; i <= _capacity; i += i & -i) _tree[static_cast<std::size_t>(i)] += delta;
}

inline int SortedBucketRankIndex::Prefix(int slot) const {
    int sum = 0;
    for (int i = slot + 1; i > 0; i -= i & -i) sum += _tree[static_cast<std::size_t>(i)];
    return sum;
}

inline int SortedBucketRankIndex::FindSlot(int count) const {
    int position = 0;
    int step = 1;
    while (step * 2 <= _capacity) step *= 2;
    for (; step > 0; step /= 2) {
        int next = position + step;
        if (next <= _capacity && _tree[static_cast<std::size_t>(next)] < count) {
            position = next;
            count -= _tree[static_cast<std::size_t>(next)];
        }
    }
    return position;  // 0-based slot
}

inline void SortedBucketRankIndex::Set(std::int64_t player, int trophy) {
    if (trophy < 0) trophy = 0;
    auto found = _trophyOf.find(player);
    if (found != _trophyOf.end()) {
        if (found->second == trophy) return;
        Remove(player);
    }
    Grow(trophy);
    auto& bucket = _buckets[static_cast<std::size_t>(trophy)];
    bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), player), player);
    Add(SlotOf(trophy), 1);
    _trophyOf[player] = trophy;
    ++_size;
}

inline void SortedBucketRankIndex::Remove(std::int64_t player) {
    auto found = _trophyOf.find(player);
    if (found == _trophyOf.end()) return;
    auto& bucket = _buckets[static_cast<std::size_t>(found->second)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), player);
    if (at != bucket.end() && *at == player) bucket.erase(at);
    Add(SlotOf(found->second), -1);
    _trophyOf.erase(found);
    --_size;
}

inline int SortedBucketRankIndex::PositionOfTrophy(int trophy) const {
    if (trophy < 0) trophy = 0;
    if (trophy >= _capacity) return 1;
    int above = SlotOf(trophy) > 0 ? Prefix(SlotOf(trophy) - 1) : 0;
    return above + 1;
}

inline int SortedBucketRankIndex::PositionOf(std::int64_t player) const {
    auto found = _trophyOf.find(player);
    if (found == _trophyOf.end()) return 0;
    const auto& bucket = _buckets[static_cast<std::size_t>(found->second)];
    auto offset = std::lower_bound(bucket.begin(), bucket.end(), player) - bucket.begin();
    return PositionOfTrophy(found->second) + static_cast<int>(offset);
}

inline std::vector<std::pair<std::int64_t, int>> SortedBucketRankIndex::Range(int first, int last) const {
    std::vector<std::pair<std::int64_t, int>> rows;
    if (first < 1) first = 1;
    if (last > _size) last = _size;
    if (first > last) return rows;
    rows.reserve(static_cast<std::size_t>(last - first + 1));
    int slot = FindSlot(first);
    int trophy = _capacity - 1 - slot;
    int before = slot > 0 ? Prefix(slot - 1) : 0;
    std::size_t offset = static_cast<std::size_t>(first - before - 1);
    int position = first;
    while (position <= last && trophy >= 0) {
        const auto& bucket = _buckets[static_cast<std::size_t>(trophy)];
        for (; offset < bucket.size() && position <= last; ++offset, ++position)
            rows.emplace_back(bucket[offset], trophy);
        offset = 0;
        --trophy;
    }
    return rows;
}

}  // namespace zk::server::bench
