/*
 * Keeps sorted keys in a tree whose inner nodes store, for each child, its lowest key and how many
 * keys lie under it. Insert and Erase go down by recursion and repair keys, counts and node sizes
 * on the way back up; Below and Collect use the counts to skip whole subtrees. The helpers that
 * move entries keep the parallel arrays of an inner node in step. Depth changes only at the root,
 * so all leaves stay equally deep.
 */
#include "server/mirror/counted_set.h"

#include <algorithm>
#include <utility>

namespace zk::server {

namespace {

// A node splits when it fills up, and joins a neighbour (or takes some of its entries) below a quarter.
constexpr int CAPACITY = 64;
// That is 16. A split leaves two nodes of 32 and a join at most 63 entries, so neither result is
// at once due for the opposite repair.
constexpr int MINIMUM = CAPACITY / 4;

}  // namespace

// A leaf as it stands; an inner node is an InnerNode.
struct CountedSet::Node {
    bool leaf = true;
    int n = 0;
    // A leaf's keys; an inner node's lowest key of each child.
    std::int64_t keys[CAPACITY];

    // The child whose range holds `key` (the first for a key below them all).
    int ChildFor(std::int64_t key) const {
        // upper_bound finds the first lowest key above `key`, and the child before it is the one
        // wanted: with lowest keys 10, 20 and 30, key 25 gives index 1, and key 5 gives -1, raised
        // to 0.
        auto at = static_cast<int>(std::upper_bound(keys, keys + n, key) - keys) - 1;
        return at < 0 ? 0 : at;
    }
};

namespace {

using Node = CountedSet::Node;
using NodePtr = CountedSet::NodePtr;

struct InnerNode : Node {
    // The keys under each child, and the children.
    std::size_t counts[CAPACITY];
    NodePtr child[CAPACITY];
    InnerNode() { leaf = false; }
};

// Valid only for a node whose `leaf` is false: the cast is not checked, and a leaf has no counts
// or children.
InnerNode& AsInner(Node& x) {
    return static_cast<InnerNode&>(x);
}
const InnerNode& AsInner(const Node& x) {
    return static_cast<const InnerNode&>(x);
}

NodePtr NewTreeNode(bool leaf) {
    return leaf ? NodePtr(new Node) : NodePtr(new InnerNode);
}

// Keys under entries [from, to) of `x`.
std::size_t KeysUnder(const Node& x, int from, int to) {
    if (x.leaf) return static_cast<std::size_t>(to - from);
    std::size_t total = 0;
    for (int k = from; k < to; ++k) total += AsInner(x).counts[k];
    return total;
}

// Entries [from, to) of `source` appended to `x` (a node of the same kind).
void AppendEntries(Node& x, Node& source, int from, int to) {
    std::copy(source.keys + from, source.keys + to, x.keys + x.n);
    if (!x.leaf) {
        auto& into = AsInner(x);
        auto& out = AsInner(source);
        std::copy(out.counts + from, out.counts + to, into.counts + x.n);
        // The children change owner here, so `source` is left with null pointers in this range and
        // the caller must drop those entries.
        std::move(out.child + from, out.child + to, into.child + x.n);
    }
    x.n += to - from;
}

// Entries [from, to) of `source` put in front of the entries of `x`.
void PrependEntries(Node& x, Node& source, int from, int to) {
    const int added = to - from;
    std::copy_backward(x.keys, x.keys + x.n, x.keys + x.n + added);
    std::copy(source.keys + from, source.keys + to, x.keys);
    if (!x.leaf) {
        auto& into = AsInner(x);
        auto& out = AsInner(source);
        std::copy_backward(into.counts, into.counts + x.n, into.counts + x.n + added);
        std::move_backward(into.child, into.child + x.n, into.child + x.n + added);
        std::copy(out.counts + from, out.counts + to, into.counts);
        std::move(out.child + from, out.child + to, into.child);
    }
    x.n += added;
}

// Removes entries [from, to) of `x`, closing the gap.
void DropEntries(Node& x, int from, int to) {
    const int gone = to - from;
    std::copy(x.keys + to, x.keys + x.n, x.keys + from);
    if (!x.leaf) {
        auto& inner = AsInner(x);
        std::copy(inner.counts + to, inner.counts + x.n, inner.counts + from);
        std::move(inner.child + to, inner.child + x.n, inner.child + from);
        // The shift does not cover the last slots: when the final entry is dropped nothing moves
        // over it, and its child would stay allocated past `n`.
        for (int k = x.n - gone; k < x.n; ++k) inner.child[k].reset();
    }
    x.n -= gone;
}

// Inserts into the subtree; returns the new right sibling when `x` split (else null). `added` tells whether
// the key was new.
NodePtr InsertInto(Node& x, std::int64_t key, bool& added) {
    if (x.leaf) {
        int at = static_cast<int>(std::lower_bound(x.keys, x.keys + x.n, key) - x.keys);
        if (at < x.n && x.keys[at] == key) return nullptr;
        std::copy_backward(x.keys + at, x.keys + x.n, x.keys + x.n + 1);
        x.keys[at] = key;
        ++x.n;
        added = true;
    } else {
        auto& inner = AsInner(x);
        int i = x.ChildFor(key);
        auto split = InsertInto(*inner.child[i], key, added);
        if (!added) return nullptr;
        ++inner.counts[i];
        x.keys[i] = std::min(x.keys[i], key);
        if (split) {
            std::size_t moved = KeysUnder(*split, 0, split->n);
            // counts[i] already includes the new key, but the split took part of the child away: a
            // leaf that reached 64 keeps 32, and `moved` is the other 32.
            inner.counts[i] -= moved;
            std::copy_backward(x.keys + i + 1, x.keys + x.n, x.keys + x.n + 1);
            std::copy_backward(inner.counts + i + 1, inner.counts + x.n, inner.counts + x.n + 1);
            std::move_backward(inner.child + i + 1, inner.child + x.n, inner.child + x.n + 1);
            x.keys[i + 1] = split->keys[0];
            inner.counts[i + 1] = moved;
            inner.child[i + 1] = std::move(split);
            ++x.n;
        }
    }
    // Splitting as soon as a node is full leaves a free slot in every node between calls, which
    // the next insert's shift relies on.
    if (x.n < CAPACITY) return nullptr;
    auto right = NewTreeNode(x.leaf);
    AppendEntries(*right, x, x.n / 2, x.n);
    DropEntries(x, x.n / 2, x.n);
    return right;
}

// Child i of `x` has fallen below the minimum: it joins a neighbour, or takes entries from it.
void Rebalance(InnerNode& x, int i) {
    if (x.n < 2) return;  // the root with one child; Erase lifts it
    int l = i + 1 < x.n ? i : i - 1;
    int r = l + 1;
    Node& left = *x.child[l];
    Node& right = *x.child[r];
    if (left.n + right.n < CAPACITY) {
        AppendEntries(left, right, 0, right.n);
        x.counts[l] += x.counts[r];
        DropEntries(x, r, r + 1);
        return;
    }
    // Here the two hold 64 entries or more: 15 and 50 make 65, so `even` is 32, the short left
    // node takes 17 and 33 stay on the right.
    int even = (left.n + right.n) / 2;
    if (left.n < even) {
        int take = even - left.n;
        std::size_t moved = KeysUnder(right, 0, take);
        AppendEntries(left, right, 0, take);
        DropEntries(right, 0, take);
        x.counts[l] += moved;
        x.counts[r] -= moved;
    } else {
        std::size_t moved = KeysUnder(left, even, left.n);
        PrependEntries(right, left, even, left.n);
        DropEntries(left, even, left.n);
        x.counts[l] -= moved;
        x.counts[r] += moved;
    }
    // Both branches changed the right node's first entry, and so its lowest key; the left node's
    // first entry stayed.
    x.keys[r] = right.keys[0];
}

bool EraseFrom(Node& x, std::int64_t key) {
    if (x.leaf) {
        int at = static_cast<int>(std::lower_bound(x.keys, x.keys + x.n, key) - x.keys);
        if (at == x.n || x.keys[at] != key) return false;
        DropEntries(x, at, at + 1);
        return true;
    }
    auto& inner = AsInner(x);
    int i = x.ChildFor(key);
    Node& child = *inner.child[i];
    if (!EraseFrom(child, key)) return false;
    --inner.counts[i];
    if (child.n > 0) x.keys[i] = child.keys[0];
    if (child.n < MINIMUM) Rebalance(inner, i);
    return true;
}

// `offset` counts from the start of this subtree, while `count` is what is still to be collected,
// shared by all levels of the recursion. With counts 40, 30 and 20 and offset 50, the first child
// is skipped and the second is read from its position 10.
void CollectFrom(const Node& x, std::size_t offset, std::size_t& count, std::vector<std::int64_t>& out) {
    if (x.leaf) {
        for (auto k = offset; k < static_cast<std::size_t>(x.n) && count > 0; ++k, --count) out.push_back(x.keys[k]);
        return;
    }
    const auto& inner = AsInner(x);
    for (int i = 0; i < x.n && count > 0; ++i) {
        if (offset >= inner.counts[i]) {
            offset -= inner.counts[i];
            continue;
        }
        CollectFrom(*inner.child[i], offset, count, out);
        offset = 0;
    }
}

}  // namespace

// Node has no virtual destructor, so the flag picks the type to delete; deleting an InnerNode as a
// plain Node is undefined.
void CountedSet::NodeDelete::operator()(Node* node) const noexcept {
    if (node->leaf)
        delete node;
    else
        delete static_cast<InnerNode*>(node);
}

CountedSet::CountedSet() = default;
CountedSet::~CountedSet() = default;
CountedSet::CountedSet(CountedSet&&) noexcept = default;
CountedSet& CountedSet::operator=(CountedSet&&) noexcept = default;

bool CountedSet::Insert(std::int64_t key) {
    if (!_root) _root = NewTreeNode(true);
    bool added = false;
    auto split = InsertInto(*_root, key, added);
    if (split) {
        // The old root and its new sibling become the children of a new root, the one place where
        // the tree grows taller. Their sizes are read before the pointers are moved away.
        auto root = NewTreeNode(false);
        auto& inner = AsInner(*root);
        root->n = 2;
        root->keys[0] = _root->keys[0];
        inner.counts[0] = KeysUnder(*_root, 0, _root->n);
        root->keys[1] = split->keys[0];
        inner.counts[1] = KeysUnder(*split, 0, split->n);
        inner.child[0] = std::move(_root);
        inner.child[1] = std::move(split);
        _root = std::move(root);
    }
    if (added) ++_size;
    return added;
}

// A removal can join the root's last two children, so while an inner root has a single child, that
// child takes its place. A set that has lost its last key keeps an empty leaf as root.
bool CountedSet::Erase(std::int64_t key) {
    if (!_root || !EraseFrom(*_root, key)) return false;
    --_size;
    while (!_root->leaf && _root->n == 1) _root = std::move(AsInner(*_root).child[0]);
    return true;
}

std::size_t CountedSet::Below(std::int64_t key) const {
    std::size_t below = 0;
    const Node* x = _root.get();
    if (!x) return 0;
    while (!x->leaf) {
        int i = x->ChildFor(key);
        // Children left of the path hold only lower keys, so their counts are added without
        // visiting them. `key` itself need not be in the set.
        below += KeysUnder(*x, 0, i);
        x = AsInner(*x).child[i].get();
    }
    return below + static_cast<std::size_t>(std::lower_bound(x->keys, x->keys + x->n, key) - x->keys);
}

void CountedSet::PrefetchRoot() const {
    if (_root) __builtin_prefetch(_root.get());
}

void CountedSet::Warm(const CountedSet& a, const CountedSet& b, std::int64_t key) {
    const Node* x = a._root.get();
    const Node* y = b._root.get();
    auto fetch = [](const Node* node) {
        if (!node) return;
        constexpr int LINE = 64;
        const auto* bytes = reinterpret_cast<const char*>(node);
        for (int at = 0; at < static_cast<int>(sizeof(Node)); at += LINE) __builtin_prefetch(bytes + at);
    };
    auto next = [key](const Node* node) -> const Node* {
        if (!node || node->leaf) return nullptr;
        const auto& inner = AsInner(*node);
        const Node* child = inner.child[node->ChildFor(key)].get();
        return child;
    };
    // Both nodes of a level are requested before either is searched for its next child. If one
    // tree is shallower, its pointer turns null first and the other goes on alone.
    while (x || y) {
        fetch(x);
        fetch(y);
        x = next(x);
        y = next(y);
    }
}

void CountedSet::Collect(std::size_t offset, std::size_t count, std::vector<std::int64_t>& out) const {
    if (_root && offset < _size) CollectFrom(*_root, offset, count, out);
}

}  // namespace zk::server
