#include "server/mirror/rank_index.h"

#include <algorithm>

namespace zk::server {

void RankIndex::Grow(int trophy) {
    if (trophy < _capacity) return;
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
    for (; step > 0; step /= 2) {
        int next = position + step;
        if (next <= _capacity && _tree[static_cast<std::size_t>(next)] < count) {
            position = next;
            count -= _tree[static_cast<std::size_t>(next)];
        }
    }
    return position;  // 0-based slot
}

void RankIndex::Set(std::int64_t player, int trophy) {
    if (trophy < 0) trophy = 0;
    Grow(trophy);
    auto [found, added] = _trophyOf.try_emplace(player, trophy);
    if (!added) {
        // A move: the player's entry is changed in place (no node of the map freed and made again).
        if (found->second == trophy) return;
        _buckets[static_cast<std::size_t>(found->second)].Erase(player);
        Add(SlotOf(found->second), -1);
        found->second = trophy;
    } else {
        ++_size;
    }
    _buckets[static_cast<std::size_t>(trophy)].Insert(player);
    Add(SlotOf(trophy), 1);
}

void RankIndex::Remove(std::int64_t player) {
    auto found = _trophyOf.find(player);
    if (found == _trophyOf.end()) return;
    _buckets[static_cast<std::size_t>(found->second)].Erase(player);
    Add(SlotOf(found->second), -1);
    _trophyOf.erase(found);
    --_size;
}

int RankIndex::PositionOfTrophy(int trophy) const {
    if (trophy < 0) trophy = 0;
    if (trophy >= _capacity) return 1;
    int above = SlotOf(trophy) > 0 ? Prefix(SlotOf(trophy) - 1) : 0;
    return above + 1;
}

int RankIndex::PositionOf(std::int64_t player) const {
    auto found = _trophyOf.find(player);
    if (found == _trophyOf.end()) return 0;
    auto offset = _buckets[static_cast<std::size_t>(found->second)].Below(player);
    return PositionOfTrophy(found->second) + static_cast<int>(offset);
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
    auto offset = static_cast<std::size_t>(first - before - 1);
    std::vector<std::int64_t> keys;
    int position = first;
    while (position <= last && trophy >= 0) {
        keys.clear();
        _buckets[static_cast<std::size_t>(trophy)].Collect(offset, static_cast<std::size_t>(last - position) + 1, keys);
        for (auto key : keys) rows.emplace_back(key, trophy);
        position += static_cast<int>(keys.size());
        offset = 0;
        --trophy;
    }
    return rows;
}

}  // namespace zk::server
