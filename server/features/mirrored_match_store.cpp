#include "server/features/mirrored_match_store.h"

#include <string>
#include <utility>
#include <vector>

namespace zk::server {

MirroredMatchStore::MirroredMatchStore(MatchStore& store, GhostPool& pool) : _store(store), _pool(pool) {
    // Texts the pool's budget left out are read again from the wrapped store, by the ghost's unique key.
    _pool.SetReader([&store](const PooledGhost& g) { return store.FindGhost(g.owner, g.levelId, g.seedKey); });
    _store.ForEachGhost(static_cast<int>(_pool.PerTrophy()), [this](const StoredGhost& g) { _pool.Put(g); });
}

void MirroredMatchStore::ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                                      ResultEffectFn effect, int remembered, std::int64_t now, RaceStarts& starts,
                                      std::function<void(const PlayerTotals&)> afterCommit, TotalsDone done) {
    // The runs' JSON is written here, before the writer's turn, not in its after-commit actions (which
    // hold up every later write). The records it points into live as long as `results`, which it holds.
    auto written = std::make_shared<std::vector<std::pair<const std::string*, std::string>>>();
    for (const auto& item : *results)
        if (item.ghostVerdict == "ok") written->emplace_back(&item.result.record, RecordJson(item.result.record));
    auto mirror = [this, written, results, afterCommit = std::move(afterCommit)](const PlayerTotals& totals) {
        // Stored ghosts come in the order of the results: match them up in one pass.
        std::size_t next = 0;
        const auto& texts = *written;
        for (const auto& ghost : totals.ghosts) {
            while (next < texts.size() && *texts[next].first != ghost.ghost.record) ++next;
            _pool.Put(ghost, next < texts.size() ? std::string_view(texts[next++].second) : std::string_view());
        }
        if (afterCommit) afterCommit(totals);
    };
    _store.ApplyResults(key, std::move(results), std::move(effect), remembered, now, starts, std::move(mirror),
                        std::move(done));
}

std::vector<Ghost> MirroredMatchStore::PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low,
                                                    int high, int around, int limit) {
    return _store.PlayerGhosts(levelId, levelVersion, exclude, low, high, around, limit);
}

std::vector<Ghost> MirroredMatchStore::SeedGhosts(int levelId, int levelVersion, int around, int limit) {
    return _store.SeedGhosts(levelId, levelVersion, around, limit);
}

bool MirroredMatchStore::AddSeedGhost(const SeedGhost& g, std::int64_t now) {
    std::lock_guard lock(_seedMutex);
    if (!_store.AddSeedGhost(g, now)) return false;
    _pool.Put(StoredGhost{g.levelId, g.levelVersion, Ghost{g.nickname, g.country, g.record, g.trophy, g.carId, 0},
                          g.seedKey});
    return true;
}

bool MirroredMatchStore::RefreshSeeds() {
    std::lock_guard lock(_seedMutex);
    if (static_cast<std::size_t>(_store.CountGhosts(true)) == _pool.Count().seedGhosts) return false;
    std::vector<StoredGhost> seeds;
    // No players' ghosts: only the seeds.
    _store.ForEachGhost(0, [&seeds](const StoredGhost& g) { seeds.push_back(g); });
    _pool.ReplaceSeeds(seeds);
    return true;
}

std::optional<StoredGhost> MirroredMatchStore::FindGhost(std::int64_t owner, int levelId, const std::string& seedKey) {
    return _store.FindGhost(owner, levelId, seedKey);
}

int MirroredMatchStore::CountGhosts(bool seeds) {
    return _store.CountGhosts(seeds);
}

void MirroredMatchStore::ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) {
    _store.ForEachGhost(perTrophy, fn);
}

}  // namespace zk::server
