#pragma once
// A set of player keys that also knows positions: how many keys are below a key, and the keys from a
// position on, each in O(log n). A B+ tree whose inner nodes count the keys under each child; keys sit in
// sorted leaves of up to 63, so a change touches a few contiguous nodes (a tree of one node per key spent
// its time waiting for memory). A leaf holds its keys only (about 0.5 KB), an inner node its children and
// their counts too: at a million keys the leaves are a third of what one node kind for both took, so
// more of them stay in the cache. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zk::server {

class CountedSet {
  public:
    CountedSet();
    ~CountedSet();
    CountedSet(CountedSet&&) noexcept;
    CountedSet& operator=(CountedSet&&) noexcept;

    // False when the key was there already.
    bool Insert(std::int64_t key);
    // False when the key was not there.
    bool Erase(std::int64_t key);
    std::size_t Size() const { return _size; }
    // Keys lower than `key`.
    std::size_t Below(std::int64_t key) const;
    // Appends to `out` up to `count` keys in order, from the one at 0-based `offset`.
    void Collect(std::size_t offset, std::size_t count, std::vector<std::int64_t>& out) const;
    // Reads the nodes on the paths to `key` in both sets side by side, level by level, before a move of the
    // key from one to the other: their cache misses then overlap instead of following one another.
    static void Warm(const CountedSet& a, const CountedSet& b, std::int64_t key);
    // Starts reading the root node, while the caller looks up which set the key leaves.
    void PrefetchRoot() const;

    struct Node;  // defined with the tree's code
    struct NodeDelete {
        void operator()(Node* node) const noexcept;
    };
    using NodePtr = std::unique_ptr<Node, NodeDelete>;

  private:
    NodePtr _root;
    std::size_t _size = 0;
};

}  // namespace zk::server
