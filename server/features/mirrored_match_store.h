#pragma once
// A MatchStore that keeps a GhostPool current: it forwards every call to the store it wraps and, after
// each commit that stores a ghost (an applied result's run, a seed), puts the ghost into the pool, in
// commit order. Everything that writes ghosts in this process goes through it; seeds another process
// adds (a `seed` run beside the server) are picked up by RefreshSeeds.

#include <memory>
#include <mutex>

#include "server/features/ghost_pool.h"
#include "server/storage/match_store.h"

namespace zk::server {

class MirroredMatchStore final : public MatchStore {
  public:
    // Fills `pool` from `store` (see MatchStore::ForEachGhost) and makes `store` where the pool reads the
    // texts it does not cache; both must outlive this object.
    MirroredMatchStore(MatchStore& store, GhostPool& pool);

    void ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                      ResultEffectFn effect, int remembered, std::int64_t now, RaceStarts& starts,
                      std::function<void(const PlayerTotals&)> afterCommit, TotalsDone done) override;
    bool ApplyResultsWaits() const override { return _store.ApplyResultsWaits(); }
    std::vector<Ghost> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high, int around,
                                    int limit) override;
    std::vector<Ghost> SeedGhosts(int levelId, int levelVersion, int around, int limit) override;
    bool AddSeedGhost(const SeedGhost& ghost, std::int64_t now) override;
    int CountGhosts(bool seeds) override;
    std::optional<StoredGhost> FindGhost(std::int64_t owner, int levelId, const std::string& seedKey) override;
    void ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) override;

    // Reloads the seed ghosts when the store holds another number of them than the pool (a cheap count;
    // the server calls it now and then). True when they were reloaded.
    bool RefreshSeeds();

  private:
    MatchStore& _store;
    GhostPool& _pool;
    // Held by seed additions and reloads, so that a reload cannot drop a seed added meanwhile.
    std::mutex _seedMutex;
};

}  // namespace zk::server
