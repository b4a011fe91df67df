#pragma once
// The ghosts find-opponent hands out, in memory. Mirrors the store: built from it at start and fed every
// ghost after the commit that stores it (see MirroredMatchStore), in commit order; the store stays the truth.
//
// Two parts. The choice — which ghosts there are, by level, version and trophy total — is small and always
// held. The opponent JSON texts (~10 KB each) are a cache bounded by a byte budget: those handed out or
// stored most recently stay, the least recently used leave first (players' texts before seeds', so seeds
// stay while they fit). A chosen ghost whose text is not cached is read from the store by its unique key
// (one indexed read, see MatchStore::FindGhosts) and cached again. Answers do not depend on the budget. At
// start the choice is built without the texts (PutKey) and the cache filled only up to the budget (Warm).
//
// Bounded in count too: per level, level version and trophy total the pool keeps the `perTrophy` players'
// ghosts stored last (older ones at the same total stay in the store only). A request takes at most
// `perTrophy` − 1 ghosts besides the caller's own, so while a trophy total is full its nearest ghosts are
// as close as the store's. Seed ghosts are all kept. One ghost per player and level, as in the store: a
// newer one (any version) replaces the player's last, and a replaced ghost's text is never served again.
// Thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/match_store.h"

namespace zk::server {

class GhostPool;
using GhostText = std::shared_ptr<const std::string>;  // an OpponentDTO's JSON text

// One ghost as chosen: what finds it again in the store. Its cached text is the pool's business.
class PooledGhost {
  public:
    std::int64_t owner = 0;  // 0 for a seed ghost
    int trophy = 0;
    int levelId = 0;
    int levelVersion = 0;
    std::string seedKey;  // a seed's key in the store

  private:
    friend class GhostPool;
    // Guarded by the pool's cache mutex.
    mutable GhostText _text;                               // null when not cached
    mutable std::list<const PooledGhost*>::iterator _lru;  // valid while _text is set
    mutable bool _replaced = false;                        // left the pool: its text must not be cached again
};
using PooledGhostRef = std::shared_ptr<const PooledGhost>;

// The OpponentDTO JSON of `ghost`; `recordJson` is its record as a JSON string (quoted, escaped), written
// beforehand, or empty to have it written here (most of the work: a record is about 10 KB).
std::string OpponentJson(const Ghost& ghost, std::string_view recordJson = {});
// `record` as a JSON string, for OpponentJson.
std::string RecordJson(const std::string& record);

// A successful find-opponent answer's text: FindOpponentResponseDTO's JSON with `salt` and `opponents`.
std::string OpponentsJson(const std::string& salt, const std::vector<GhostText>& opponents);

class GhostPool {
  public:
    static constexpr std::size_t UNLIMITED = std::numeric_limits<std::size_t>::max();
    // Reads one ghost from the store (see MatchStore::FindGhost); may throw.
    using Reader = std::function<std::optional<StoredGhost>(const PooledGhost&)>;

    // `perTrophy`: the most players' ghosts kept per level, version and trophy total; at least 2.
    // `budgetBytes`: the most bytes of JSON text cached.
    explicit GhostPool(std::size_t perTrophy, std::size_t budgetBytes = UNLIMITED);

    // Where texts not cached are read from. Call before the pool is shared between threads; without one, a
    // text not cached cannot be served.
    void SetReader(Reader reader) { _reader = std::move(reader); }

    std::size_t PerTrophy() const { return _perTrophy; }
    std::size_t BudgetBytes() const { return _budget; }
    // Adds a seed ghost (owner 0), or makes a player's ghost their one on its level. `recordJson` as for
    // OpponentJson: written before a writer's turn, it keeps the work out of its after-commit actions.
    void Put(const StoredGhost& stored, std::string_view recordJson = {});

    // Adds a ghost as Put does, without its text: it is read from the store when first handed out, or by Warm.
    // For building the pool at start without reading every record.
    void PutKey(const GhostKey& key);
    // Caches the text of `stored`, read from the store, when it is the pool's ghost (same level, version and
    // trophy total) and its text is not cached; it goes behind every text cached, first to leave. False,
    // caching nothing, when the text does not fit in what is left of the budget: for filling the cache at
    // start until the budget is full.
    bool Warm(const StoredGhost& stored);

    // Makes `seeds` (owner 0 each) the pool's seed ghosts, in place of those it held.
    void ReplaceSeeds(const std::vector<StoredGhost>& seeds);

    // As MatchStore::PlayerGhosts: up to `limit` players' ghosts of the level other than `exclude`, with
    // trophies in [low, high], those nearest `around` first (above before below on a tie).
    std::vector<PooledGhostRef> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high,
                                             int around, std::size_t limit) const;
    // As MatchStore::SeedGhosts: up to `limit` seed ghosts of the level, nearest `around` first.
    std::vector<PooledGhostRef> SeedGhosts(int levelId, int levelVersion, int around, std::size_t limit) const;

    // Up to `need` opponents for a player (`exclude`, never chosen) at `around` trophies, at random within a
    // trophy band around them: `initialBand` while the pool holds `need` ghosts that near, wider only as far
    // as the thin pool makes it (players' ghosts up to `maxBand` away, seeds at any distance). Players' ghosts
    // in the band come before seeds. Fewer than `need` only when the level has fewer ghosts.
    std::vector<PooledGhostRef> Opponents(int levelId, int levelVersion, std::int64_t exclude, int around,
                                          std::size_t need, int initialBand, int maxBand, std::mt19937& random) const;

    // The texts of `chosen`, in order: from the cache, or read from the store (one read per ghost not
    // cached). Null for a ghost the store no longer holds as chosen (replaced meanwhile, on another level
    // version) or could not be read.
    std::vector<GhostText> Texts(const std::vector<PooledGhostRef>& chosen);

    struct Stats {
        std::size_t playerGhosts = 0;
        std::size_t seedGhosts = 0;
        std::size_t cachedTexts = 0;
        std::size_t jsonBytes = 0;  // the cached JSON texts, at most the budget
        std::uint64_t hits = 0;     // texts Texts() found cached
        std::uint64_t misses = 0;   // texts it read from the store
    };
    Stats Count() const;
    // The pool's figures in the Prometheus text format, for /metrics.
    std::string MetricsText() const;

  private:
    // Ghosts by trophy total; within one total, last stored first.
    using Ref = std::shared_ptr<PooledGhost>;
    using ByTrophy = std::map<int, std::deque<Ref>>;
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
    static Ref MakeRef(const GhostKey& key);
    static GhostKey KeyOf(const StoredGhost& stored);
    // Choice operations; the caller holds _mutex (shared for FindLocked, exclusive for the others).
    void PlaceLocked(const Ref& ref);
    const PooledGhost* FindLocked(const GhostKey& key) const;
    void RemoveOwner(int levelId, std::int64_t owner);
    // Cache operations; the caller holds _cacheMutex.
    void CacheLocked(const PooledGhost& ghost, GhostText text);
    void ForgetLocked(const PooledGhost& ghost);
    void EvictLocked();

    const std::size_t _perTrophy;
    const std::size_t _budget;
    Reader _reader;

    // The choice. Lock order: _mutex before _cacheMutex.
    mutable std::shared_mutex _mutex;
    std::map<std::pair<int, int>, Level> _levels;  // by (level id, level version)
    // Where each kept player's ghost is, per level id (a player has one per level, whatever its version).
    std::unordered_map<int, std::unordered_map<std::int64_t, Where>> _owners;
    std::size_t _playerGhosts = 0;
    std::size_t _seedGhosts = 0;

    // The texts: most recently used first, players' and seeds' apart.
    mutable std::mutex _cacheMutex;
    std::list<const PooledGhost*> _playerTexts;
    std::list<const PooledGhost*> _seedTexts;
    std::size_t _cachedBytes = 0;
    std::atomic<std::uint64_t> _hits{0};
    std::atomic<std::uint64_t> _misses{0};
};

}  // namespace zk::server
