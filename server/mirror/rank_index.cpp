/*
 * Keeps three records in step: each player's total, the players per total, and a Fenwick tree of
 * head counts with the highest total in slot 0. Set and Remove look up the old total first, since
 * it names the bucket and slot the player must leave. Position queries add the count of higher
 * totals to the player's offset within their bucket; Range goes the other way, from a position to
 * a slot and offset.
 */
#include "server/mirror/rank_index.h"

#include <algorithm>

namespace zk::server {

void RankIndex::Grow(int trophy) {
    if (trophy < _capacity) return;
    // Doubles until the trophy is a valid index: a trophy of 1024 needs 2048, one of 5000 needs
    // 8192.
    int capacity = std::max(1024, _capacity);
    while (capacity <= trophy) capacity *= 2;
    _capacity = capacity;
    _buckets.resize(static_cast<std::size_t>(capacity));
    // Slots depend on the capacity: rebuild the tree from the buckets.
    _tree.assign(static_cast<std::size_t>(capacity) + 1, 0);
    for (int t = 0; t < capacity; ++t) {
        int n = static_cast<int>(_buckets[static_cast<std::size_t>(t)].Size());
        if (n) Add(SlotOf(t), n);
    }
}

void RankIndex::Add(int slot, int delta) {
    // The tree is 1-based: at index 0, i & -i is 0 and the loop would never advance.
    for (int i = slot + 1; i <= _capacity; i += i & -i) _tree[static_cast<std::size_t>(i)] += delta;
}

int RankIndex::Prefix(int slot) const {
    int sum = 0;
    for (int i = slot + 1; i > 0; i -= i & -i) sum += _tree[static_cast<std::size_t>(i)];
    return sum;
}

int RankIndex::FindSlot(int count) const {
    int position = 0;
    int step = 1;
    while (step * 2 <= _capacity) step *= 2;
    // Skips a block while it holds fewer players than are still needed. With 2 players in slot 0,
    // none in slot 1 and 3 in slot 2, count 3 skips two slots, has 1 left to find and returns 2.
    for (; step > 0; step /= 2) {
        int next = position + step;
        if (next <= _capacity && _tree[static_cast<std::size_t>(next)] < count) {
            position = next;
            count -= _tree[static_cast<std::size_t>(next)];
        }
    }
    return position;  // 0-based slot
}

int RankIndex::TrophyOf(std::int64_t player) const {
    if (player >= 0 && player < DENSE_KEYS) {
        auto at = static_cast<std::size_t>(player);
        return at < _denseTrophy.size() ? _denseTrophy[at] : NONE;
    }
    auto found = _sparseTrophy.find(player);
    return found == _sparseTrophy.end() ? NONE : found->second;
}

void RankIndex::SetTrophyOf(std::int64_t player, int trophy) {
    if (player >= 0 && player < DENSE_KEYS) {
        auto at = static_cast<std::size_t>(player);
        // New cells are NONE because 0 is a real total.
        if (at >= _denseTrophy.size()) _denseTrophy.resize(std::max(at + 1, _denseTrophy.size() * 2), NONE);
        _denseTrophy[at] = trophy;
    } else if (trophy == NONE) {
        _sparseTrophy.erase(player);
    } else {
        _sparseTrophy[player] = trophy;
    }
}

void RankIndex::Set(std::int64_t player, int trophy) {
    if (trophy < 0) trophy = 0;
    // Must come first: it creates the bucket and changes what SlotOf returns for every total.
    Grow(trophy);
    _buckets[static_cast<std::size_t>(trophy)].PrefetchRoot();
    const int before = TrophyOf(player);
    if (before == trophy) return;
    if (before != NONE) {
        CountedSet::Warm(_buckets[static_cast<std::size_t>(before)], _buckets[static_cast<std::size_t>(trophy)],
                         player);
        _buckets[static_cast<std::size_t>(before)].Erase(player);
        Add(SlotOf(before), -1);
    } else {
        ++_size;
    }
    SetTrophyOf(player, trophy);
    _buckets[static_cast<std::size_t>(trophy)].Insert(player);
    Add(SlotOf(trophy), 1);
}

void RankIndex::Remove(std::int64_t player) {
    const int before = TrophyOf(player);
    if (before == NONE) return;
    _buckets[static_cast<std::size_t>(before)].Erase(player);
    Add(SlotOf(before), -1);
    SetTrophyOf(player, NONE);
    --_size;
}

int RankIndex::PositionOfTrophy(int trophy) const {
    if (trophy < 0) trophy = 0;
    if (trophy >= _capacity) return 1;
    int above = SlotOf(trophy) > 0 ? Prefix(SlotOf(trophy) - 1) : 0;
    return above + 1;
}

int RankIndex::PositionOf(std::int64_t player) const {
    const int trophy = TrophyOf(player);
    if (trophy == NONE) return 0;
    auto offset = _buckets[static_cast<std::size_t>(trophy)].Below(player);
    return PositionOfTrophy(trophy) + static_cast<int>(offset);
}

std::vector<std::pair<std::int64_t, int>> RankIndex::Range(int first, int last) const {
    std::vector<std::pair<std::int64_t, int>> rows;
    if (first < 1) first = 1;
    if (last > _size) last = _size;
    if (first > last) return rows;
    rows.reserve(static_cast<std::size_t>(last - first) + 1);
    int slot = FindSlot(first);
    int trophy = _capacity - 1 - slot;
    int before = slot > 0 ? Prefix(slot - 1) : 0;
    // With 3 players on higher totals, first = 5 gives offset 1, the second player of this bucket.
    auto offset = static_cast<std::size_t>(first - before - 1);
    std::vector<std::int64_t> keys;
    int position = first;
    while (position <= last && trophy >= 0) {
        keys.clear();
        _buckets[static_cast<std::size_t>(trophy)].Collect(offset, static_cast<std::size_t>(last - position) + 1, keys);
        for (auto key : keys) rows.emplace_back(key, trophy);
        position += static_cast<int>(keys.size());
        // Only the first bucket is entered part way; empty ones add no rows and leave the position
        // unchanged.
        offset = 0;
        --trophy;
    }
    return rows;
}

}  // namespace zk::server
