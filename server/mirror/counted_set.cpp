#include "server/mirror/counted_set.h"

#include <algorithm>
#include <utility>

namespace zk::server {

namespace {

// A node splits when it fills up, and joins a neighbour (or takes some of its entries) below a quarter.
constexpr int CAPACITY = 64;
constexpr int MINIMUM = CAPACITY / 4;

}  // namespace

struct CountedSet::Node {
    bool leaf = true;
    int n = 0;
    // A leaf's keys; an inner node's lowest key of each child.
    std::int64_t keys[CAPACITY];
    // An inner node's keys under each child, and the children.
    std::size_t counts[CAPACITY];
    std::unique_ptr<Node> child[CAPACITY];

    // Keys under this node.
    std::size_t Total() const {
        if (leaf) return static_cast<std::size_t>(n);
        std::size_t total = 0;
        for (int i = 0; i < n; ++i) total += counts[i];
        return total;
    }
    // The child whose range holds `key` (the first for a key below them all).
    int ChildFor(std::int64_t key) const {
        auto at = static_cast<int>(std::upper_bound(keys, keys + n, key) - keys) - 1;
        return at < 0 ? 0 : at;
    }
    // Entries [from, to) of `source` appended here.
    void Append(Node& source, int from, int to) {
        for (int k = from; k < to; ++k, ++n) {
            keys[n] = source.keys[k];
            if (!leaf) {
                counts[n] = source.counts[k];
                child[n] = std::move(source.child[k]);
            }
        }
    }
    // Entries [from, to) of `source` put in front of this node's.
    void Prepend(Node& source, int from, int to) {
        int added = to - from;
        for (int k = n - 1; k >= 0; --k) {
            keys[k + added] = keys[k];
            if (!leaf) {
                counts[k + added] = counts[k];
                child[k + added] = std::move(child[k]);
            }
        }
        for (int k = 0; k < added; ++k) {
            keys[k] = source.keys[from + k];
            if (!leaf) {
                counts[k] = source.counts[from + k];
                child[k] = std::move(source.child[from + k]);
            }
        }
        n += added;
    }
    // Removes entries [from, to), closing the gap.
    void Drop(int from, int to) {
        int gone = to - from;
        for (int k = to; k < n; ++k) {
            keys[k - gone] = keys[k];
            if (!leaf) {
                counts[k - gone] = counts[k];
                child[k - gone] = std::move(child[k]);
            }
        }
        if (!leaf)
            for (int k = n - gone; k < n; ++k) child[k].reset();
        n -= gone;
    }
    // Keys under entries [from, to).
    std::size_t Under(int from, int to) const {
        if (leaf) return static_cast<std::size_t>(to - from);
        std::size_t total = 0;
        for (int k = from; k < to; ++k) total += counts[k];
        return total;
    }
};

namespace {

using Node = CountedSet::Node;

// Inserts into the subtree; returns the new right sibling when `x` split (else null). `added` tells whether
// the key was new.
std::unique_ptr<Node> InsertInto(Node& x, std::int64_t key, bool& added) {
    if (x.leaf) {
        int at = static_cast<int>(std::lower_bound(x.keys, x.keys + x.n, key) - x.keys);
        if (at < x.n && x.keys[at] == key) return nullptr;
        std::move_backward(x.keys + at, x.keys + x.n, x.keys + x.n + 1);
        x.keys[at] = key;
        ++x.n;
        added = true;
    } else {
        int i = x.ChildFor(key);
        auto split = InsertInto(*x.child[i], key, added);
        if (!added) return nullptr;
        ++x.counts[i];
        x.keys[i] = std::min(x.keys[i], key);
        if (split) {
            std::size_t moved = split->Total();
            x.counts[i] -= moved;
            for (int k = x.n; k > i + 1; --k) {
                x.keys[k] = x.keys[k - 1];
                x.counts[k] = x.counts[k - 1];
                x.child[k] = std::move(x.child[k - 1]);
            }
            x.keys[i + 1] = split->keys[0];
            x.counts[i + 1] = moved;
            x.child[i + 1] = std::move(split);
            ++x.n;
        }
    }
    if (x.n < CAPACITY) return nullptr;
    auto right = std::make_unique<Node>();
    right->leaf = x.leaf;
    right->Append(x, x.n / 2, x.n);
    x.n /= 2;
    return right;
}

// Child i of `x` has fallen below the minimum: it joins a neighbour, or takes entries from it.
void Rebalance(Node& x, int i) {
    if (x.n < 2) return;  // the root with one child; EraseFrom's caller lifts it
    int l = i + 1 < x.n ? i : i - 1;
    int r = l + 1;
    Node& left = *x.child[l];
    Node& right = *x.child[r];
    if (left.n + right.n < CAPACITY) {
        left.Append(right, 0, right.n);
        x.counts[l] += x.counts[r];
        x.Drop(r, r + 1);
        return;
    }
    int even = (left.n + right.n) / 2;
    if (left.n < even) {
        int take = even - left.n;
        std::size_t moved = right.Under(0, take);
        left.Append(right, 0, take);
        right.Drop(0, take);
        x.counts[l] += moved;
        x.counts[r] -= moved;
    } else {
        std::size_t moved = left.Under(even, left.n);
        right.Prepend(left, even, left.n);
        left.n = even;
        x.counts[l] -= moved;
        x.counts[r] += moved;
    }
    x.keys[r] = right.keys[0];
}

bool EraseFrom(Node& x, std::int64_t key) {
    if (x.leaf) {
        int at = static_cast<int>(std::lower_bound(x.keys, x.keys + x.n, key) - x.keys);
        if (at == x.n || x.keys[at] != key) return false;
        x.Drop(at, at + 1);
        return true;
    }
    int i = x.ChildFor(key);
    if (!EraseFrom(*x.child[i], key)) return false;
    --x.counts[i];
    if (x.child[i]->n > 0) x.keys[i] = x.child[i]->keys[0];
    if (x.child[i]->n < MINIMUM) Rebalance(x, i);
    return true;
}

void CollectFrom(const Node& x, std::size_t offset, std::size_t& count, std::vector<std::int64_t>& out) {
    if (x.leaf) {
        for (auto k = offset; k < static_cast<std::size_t>(x.n) && count > 0; ++k, --count) out.push_back(x.keys[k]);
        return;
    }
    for (int i = 0; i < x.n && count > 0; ++i) {
        if (offset >= x.counts[i]) {
            offset -= x.counts[i];
            continue;
        }
        CollectFrom(*x.child[i], offset, count, out);
        offset = 0;
    }
}

}  // namespace

CountedSet::CountedSet() = default;
CountedSet::~CountedSet() = default;
CountedSet::CountedSet(CountedSet&&) noexcept = default;
CountedSet& CountedSet::operator=(CountedSet&&) noexcept = default;

bool CountedSet::Insert(std::int64_t key) {
    if (!_root) _root = std::make_unique<Node>();
    bool added = false;
    auto split = InsertInto(*_root, key, added);
    if (split) {
        auto root = std::make_unique<Node>();
        root->leaf = false;
        root->n = 2;
        root->keys[0] = _root->keys[0];
        root->counts[0] = _root->Total();
        root->keys[1] = split->keys[0];
        root->counts[1] = split->Total();
        root->child[0] = std::move(_root);
        root->child[1] = std::move(split);
        _root = std::move(root);
    }
    if (added) ++_size;
    return added;
}

bool CountedSet::Erase(std::int64_t key) {
    if (!_root || !EraseFrom(*_root, key)) return false;
    --_size;
    while (!_root->leaf && _root->n == 1) _root = std::move(_root->child[0]);
    return true;
}

std::size_t CountedSet::Below(std::int64_t key) const {
    std::size_t below = 0;
    const Node* x = _root.get();
    if (!x) return 0;
    while (!x->leaf) {
        int i = x->ChildFor(key);
        below += x->Under(0, i);
        x = x->child[i].get();
    }
    return below + static_cast<std::size_t>(std::lower_bound(x->keys, x->keys + x->n, key) - x->keys);
}

void CountedSet::Collect(std::size_t offset, std::size_t count, std::vector<std::int64_t>& out) const {
    if (_root && offset < _size) CollectFrom(*_root, offset, count, out);
}

}  // namespace zk::server
