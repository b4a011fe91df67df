#pragma once
// The ghosts find-opponent hands out, in memory, each with its opponent record's JSON written once and
// shared by every answer that carries it. Mirrors the store: built from it at start (MatchStore::
// ForEachGhost) and fed every ghost after the commit that stores it (see MirroredMatchStore), in commit
// order; the store stays the truth.
//
// Bounded: per level, level version and trophy total the pool keeps the `perTrophy` players' ghosts stored
// last (older ones at the same total stay in the store only), so memory does not grow with the number of
// players. A request takes at most `perTrophy` − 1 ghosts besides the caller's own, so while a trophy total
// is full its nearest ghosts are as close as the store's. Seed ghosts are all kept. One ghost per player and
// level, as in the store: a newer one (any version) replaces the player's last. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/match_store.h"

namespace zk::server {

struct PooledGhost {
    std::int64_t owner = 0;  // 0 for a seed ghost
    int trophy = 0;
    std::string json;  // the OpponentDTO's JSON text
};
using PooledGhostRef = std::shared_ptr<const PooledGhost>;

// The OpponentDTO JSON of `ghost`; `recordJson` is its record as a JSON string (quoted, escaped), written
// beforehand, or empty to have it written here (most of the work: a record is about 10 KB).
std::string OpponentJson(const Ghost& ghost, std::string_view recordJson = {});
// `record` as a JSON string, for OpponentJson.
std::string RecordJson(const std::string& record);

// A successful find-opponent answer's text: FindOpponentResponseDTO's JSON with `salt` and `opponents`.
std::string OpponentsJson(const std::string& salt, const std::vector<PooledGhostRef>& opponents);

class GhostPool {
  public:
    // The most players' ghosts kept per level, version and trophy total; at least 2.
    explicit GhostPool(std::size_t perTrophy);

    std::size_t PerTrophy() const { return _perTrophy; }
    // Adds a seed ghost (owner 0), or makes a player's ghost their one on its level. `recordJson` as for
    // OpponentJson: written before a writer's turn, it keeps the work out of its after-commit actions.
    void Put(const StoredGhost& stored, std::string_view recordJson = {});

    // Makes `seeds` (owner 0 each) the pool's seed ghosts, in place of those it held.
    void ReplaceSeeds(const std::vector<StoredGhost>& seeds);

    // As MatchStore::PlayerGhosts: up to `limit` players' ghosts of the level other than `exclude`, with
    // trophies in [low, high], those nearest `around` first (above before below on a tie).
    std::vector<PooledGhostRef> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high,
                                             int around, std::size_t limit) const;
    // As MatchStore::SeedGhosts: up to `limit` seed ghosts of the level, nearest `around` first.
    std::vector<PooledGhostRef> SeedGhosts(int levelId, int levelVersion, int around, std::size_t limit) const;

    struct Stats {
        std::size_t playerGhosts = 0;
        std::size_t seedGhosts = 0;
        std::size_t jsonBytes = 0;  // the ghosts' JSON texts
    };
    Stats Count() const;

  private:
    // Ghosts by trophy total; within one total, last stored first.
    using ByTrophy = std::map<int, std::deque<PooledGhostRef>>;
    struct Level {
        ByTrophy players;
        ByTrophy seeds;
    };
    struct Where {
        int levelVersion = 0;
        int trophy = 0;
    };
    static std::vector<PooledGhostRef> Nearest(const ByTrophy& ghosts, std::int64_t exclude, int low, int high,
                                               int around, std::size_t limit);
    void RemoveOwner(int levelId, std::int64_t owner);

    const std::size_t _perTrophy;
    mutable std::shared_mutex _mutex;
    std::map<std::pair<int, int>, Level> _levels;  // by (level id, level version)
    // Where each kept player's ghost is, per level id (a player has one per level, whatever its version).
    std::unordered_map<int, std::unordered_map<std::int64_t, Where>> _owners;
    Stats _stats;
};

}  // namespace zk::server
