#pragma once
// A MatchStore that keeps a GhostPool current: it forwards every call to the store it wraps and, after
// each commit that stores a ghost (an applied result's run, a seed), puts the ghost into the pool, in
// commit order. Everything that writes ghosts in this process goes through it; seeds another process
// adds (a `seed` run beside the server) are picked up by RefreshSeeds.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "server/mirror/ghost_pool.h"
#include "server/storage/match_store.h"

namespace zk::server {

class MirroredMatchStore final : public MatchStore {
  public:
    // Fills `pool` from `store` and makes `store` where the pool reads the texts it does not cache; both must
    // outlive this object. The choice is read without the records (MatchStore::ForEachGhostKey); texts are
    // read by key only until the pool's budget is full (see WarmTexts), the rest when first handed out.
    MirroredMatchStore(MatchStore& store, GhostPool& pool);

    void ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                      ResultEffectFn effect, int remembered, std::int64_t now, SaltClaim salt, RaceStarts& starts,
                      std::function<void(const PlayerTotals&)> afterCommit, TotalsDone done) override;
    bool ApplyResultsWaits() const override { return _store.ApplyResultsWaits(); }
    void FinishQueued() override { _store.FinishQueued(); }
    std::vector<Ghost> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high, int around,
                                    int limit) override;
    std::vector<Ghost> SeedGhosts(int levelId, int levelVersion, int around, int limit) override;
    bool AddSeedGhost(const SeedGhost& ghost, std::int64_t now) override;
    // Stored, then handed out from the pool.
    void StoreCheckedGhost(const StoredGhost& ghost, std::int64_t now) override;
    void FlagForReview(const RunToCheck& run, const std::string& verdict) override;
    int CountGhosts(bool seeds) override;
    std::vector<std::optional<StoredGhost>> FindGhosts(const std::vector<GhostKey>& keys) override;
    void ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) override;
    void ForEachGhostKey(int perTrophy, const std::function<void(const GhostKey&)>& fn) override;

    // Reloads the seed ghosts when the store holds another number of them than the pool (a cheap count;
    // the server calls it now and then). True when they were reloaded.
    bool RefreshSeeds();

  private:
    // Caches texts at start, read from the store in batches, until the pool's budget is full: every seed, then
    // players' ghosts, those stored last first (`players` is oldest first).
    void WarmTexts(const std::vector<GhostKey>& seeds, const std::vector<std::pair<int, std::int64_t>>& players);

    MatchStore& _store;
    GhostPool& _pool;
    // Held by seed additions and reloads, so that a reload cannot drop a seed added meanwhile.
    std::mutex _seedMutex;
};

}  // namespace zk::server
