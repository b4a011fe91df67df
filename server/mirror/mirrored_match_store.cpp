#include "server/mirror/mirrored_match_store.h"

#include <exception>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace zk::server {

namespace {

// Texts read from the store per call while filling the cache at start: few calls, and little read beyond
// the budget.
constexpr std::size_t WARM_BATCH = 256;

}  // namespace

MirroredMatchStore::MirroredMatchStore(MatchStore& store, GhostPool& pool) : _store(store), _pool(pool) {
    // Texts the pool's budget left out are read again from the wrapped store, by the ghost's unique key.
    _pool.SetReader([&store](const PooledGhost& g) { return store.FindGhost(g.owner, g.levelId, g.seedKey); });
    // The choice from the small columns alone; players' keys kept in the order stored, for WarmTexts.
    std::vector<GhostKey> seeds;
    std::vector<std::pair<int, std::int64_t>> players;  // (level id, owner), oldest first
    _store.ForEachGhostKey(static_cast<int>(_pool.PerTrophy()), [&](const GhostKey& key) {
        _pool.PutKey(key);
        if (key.owner == 0)
            seeds.push_back(key);
        else
            players.emplace_back(key.levelId, key.owner);
    });
    WarmTexts(seeds, players);
}

void MirroredMatchStore::WarmTexts(const std::vector<GhostKey>& seeds,
                                   const std::vector<std::pair<int, std::int64_t>>& players) {
    // Seeds first: they fill in wherever players' ghosts are missing and the pool keeps them longest. Then
    // players' ghosts, those stored last first: they are the active players', racing where callers race.
    std::size_t nextSeed = 0, nextPlayer = players.size();
    auto nextBatch = [&] {
        std::vector<GhostKey> batch;
        while (batch.size() < WARM_BATCH && nextSeed < seeds.size()) batch.push_back(seeds[nextSeed++]);
        while (batch.size() < WARM_BATCH && nextPlayer > 0) {
            const auto& [levelId, owner] = players[--nextPlayer];
            batch.push_back(GhostKey{levelId, 0, 0, owner});
        }
        return batch;
    };
    // The next batch is read while this one's texts are written: reading is half the time.
    auto read = [this](std::vector<GhostKey> batch) {
        return std::async(std::launch::async, [this, batch = std::move(batch)] { return _store.FindGhosts(batch); });
    };
    try {
        auto batch = nextBatch();
        auto reading = read(batch);
        while (!batch.empty()) {
            auto found = reading.get();
            batch = nextBatch();
            if (!batch.empty()) reading = read(batch);
            for (const auto& stored : found)
                if (stored && !_pool.Warm(*stored)) return;  // the budget is full (a read under way is waited for)
        }
    } catch (const std::exception& e) {
        // Only the cache is short: the texts left out are read when handed out.
        log::Warning("ghost texts not read at start error=\"{}\"", e.what());
    }
}

void MirroredMatchStore::ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                                      ResultEffectFn effect, int remembered, std::int64_t now, SaltClaim salt,
                                      RaceStarts& starts, std::function<void(const PlayerTotals&)> afterCommit,
                                      TotalsDone done) {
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
    _store.ApplyResults(key, std::move(results), std::move(effect), remembered, now, salt, starts, std::move(mirror),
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

void MirroredMatchStore::StoreCheckedGhost(const StoredGhost& ghost, std::int64_t now) {
    _store.StoreCheckedGhost(ghost, now);
    _pool.Put(ghost, RecordJson(ghost.ghost.record));
}

void MirroredMatchStore::FlagForReview(const RunToCheck& run, const std::string& verdict) {
    _store.FlagForReview(run, verdict);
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

std::vector<std::optional<StoredGhost>> MirroredMatchStore::FindGhosts(const std::vector<GhostKey>& keys) {
    return _store.FindGhosts(keys);
}

int MirroredMatchStore::CountGhosts(bool seeds) {
    return _store.CountGhosts(seeds);
}

void MirroredMatchStore::ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) {
    _store.ForEachGhost(perTrophy, fn);
}

void MirroredMatchStore::ForEachGhostKey(int perTrophy, const std::function<void(const GhostKey&)>& fn) {
    _store.ForEachGhostKey(perTrophy, fn);
}

}  // namespace zk::server
