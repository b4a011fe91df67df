// The read endpoints' in-memory mirrors at scale: the player directory with 1,000,000 players (memory per
// player, load time from the database, look-ups) and the ghost pool (a pick, its memory at the default budget,
// and a text served from the cache or, a miss, read back from the database).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "common/ghost_record.h"
#include "server/mirror/ghost_pool.h"
#include "server/mirror/mirrored_match_store.h"
#include "server/mirror/player_directory.h"
#include "server/settings.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "server/storage/sqlite/sqlite_stores.h"

namespace {

constexpr int PLAYERS = 1'000'000;

std::string UserId(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%024x", i * 2654435761U);
    return text;
}

// A database of PLAYERS accounts, made once per run in a temporary folder.
zk::server::SqliteDatabase& PlayersDatabase() {
    static auto dir = std::filesystem::temp_directory_path() / ("zk_read_mirror_bench_" + std::to_string(getpid()));
    static zk::server::SqliteDatabase db = [] {
        std::filesystem::create_directories(dir);
        return zk::server::SqliteDatabase((dir / "players.db").string(), 2, "OFF");
    }();
    static bool filled = [] {
        db.Write([](zk::server::Connection& c) {
            for (int i = 0; i < PLAYERS; ++i)
                c.Prepare("INSERT INTO users (user_id, nickname, country, trophy, created_at) VALUES (?, ?, ?, ?, 0)")
                    .Bind(UserId(i))
                    .Bind("Guest" + std::to_string(10000 + i % 90000))
                    .Bind(i % 7 == 0 ? "unknown" : "de")
                    .Bind(i % 3000)
                    .Run();
            return true;
        });
        std::atexit([] { std::filesystem::remove_all(dir); });
        return true;
    }();
    (void)filled;
    return db;
}

// Loads the directory from the database as the server does at start; reports memory per player.
void BM_DirectoryLoadFromDatabase(benchmark::State& state) {
    auto& db = PlayersDatabase();
    auto store = zk::server::MakeSqliteLeaderboardStore(db);
    std::size_t bytes = 0, held = 0;
    for (auto _ : state) {
        zk::server::PlayerDirectory directory;
        directory.Reserve(PLAYERS);
        store->ForEachPlayerRow([&](std::int64_t key, int, const zk::server::PlayerRow& row) {
            directory.Put(key, row.userId, row.nickname, row.country);
        });
        bytes = directory.MemoryBytes();
        held = directory.Size();
    }
    state.counters["players"] = static_cast<double>(held);
    state.counters["bytesPerPlayer"] = static_cast<double>(bytes) / static_cast<double>(held);
}
BENCHMARK(BM_DirectoryLoadFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

zk::server::PlayerDirectory& Directory() {
    static auto* directory = [] {
        auto* d = new zk::server::PlayerDirectory;  // kept for the whole run
        for (int i = 0; i < PLAYERS; ++i) d->Put(i + 1, UserId(i), "Guest" + std::to_string(10000 + i), "de");
        return d;
    }();
    return *directory;
}

// What a read endpoint asks: the caller's key by user id, then a row's names by key.
void BM_DirectoryLookUp(benchmark::State& state) {
    auto& directory = Directory();
    std::mt19937 random(1);
    std::vector<std::string> ids;
    for (int i = 0; i < 4096; ++i) ids.push_back(UserId(static_cast<int>(random() % PLAYERS)));
    std::size_t n = 0;
    for (auto _ : state) {
        auto key = directory.KeyOf(ids[n++ % ids.size()]);
        benchmark::DoNotOptimize(directory.Find(*key));
    }
}
BENCHMARK(BM_DirectoryLookUp);

// A record as long as a run gets (299 samples, ~10 KB of JSON).
std::string LongestRecord() {
    zk::RecordDTO run;
    run.df = {0, 60};
    run.uf = {30};
    for (int k = 0; k < 299; ++k) {
        run.posX.push_back(123456 + k * 1000);
        run.posY.push_back(-18765);
        run.velX.push_back(27000);
        run.velY.push_back(-4100);
        run.rot.push_back(-35000 + k);
    }
    return zk::GhostRecordToJson(run);
}

// A pool as full as a level gets: 16 ghosts on each of 3,000 trophy totals, each a 299-sample run.
zk::server::GhostPool& FullPool(std::size_t& recordBytes) {
    static std::size_t bytes = 0;
    static auto* pool = [] {
        std::string record = LongestRecord();
        bytes = record.size();
        // At the default budget: the choice of all, the texts of the ones that fit.
        auto* p = new zk::server::GhostPool(16, static_cast<std::size_t>(zk::server::MatchSettings{}.ghostPoolBytes));
        std::int64_t owner = 1;
        for (int trophy = 0; trophy < 3000; ++trophy)
            for (int i = 0; i < 16; ++i)
                p->Put(
                    zk::server::StoredGhost{1, 1, zk::server::Ghost{"Guest12345", "de", record, trophy, 0, owner++}});
        return p;
    }();
    recordBytes = bytes;
    return *pool;
}

// find-opponent's pick for an 8-player race: the 14 nearest in a band of ±50.
void BM_GhostPoolPick(benchmark::State& state) {
    std::size_t recordBytes = 0;
    auto& pool = FullPool(recordBytes);
    std::mt19937 random(2);
    for (auto _ : state) {
        int trophy = static_cast<int>(random() % 3000);
        benchmark::DoNotOptimize(pool.PlayerGhosts(1, 1, 7, trophy - 50, trophy + 50, trophy, 14));
    }
    auto stats = pool.Count();
    state.counters["ghosts"] = static_cast<double>(stats.playerGhosts);
    state.counters["recordBytes"] = static_cast<double>(recordBytes);
    state.counters["poolMB"] = static_cast<double>(stats.jsonBytes) / 1e6;
    state.counters["cachedTexts"] = static_cast<double>(stats.cachedTexts);
}
BENCHMARK(BM_GhostPoolPick);

// Ghosts of players on 600 trophy totals, 16 each, stored in the players' database; a pool over them through
// the mirrored store, with `budget` bytes for texts.
constexpr int STORED_TOTALS = 600;
std::unique_ptr<zk::server::GhostPool> StoredPool(std::size_t budget, std::unique_ptr<zk::server::MatchStore>& store,
                                                  std::unique_ptr<zk::server::MirroredMatchStore>& mirror) {
    auto& db = PlayersDatabase();
    static bool stored = [&db] {
        const std::string record = LongestRecord();
        db.Write([&](zk::server::Connection& c) {
            for (int i = 0; i < STORED_TOTALS * 16; ++i)
                c.Prepare(
                     "INSERT INTO ghosts (user, level_id, level_version, trophy, nickname, country, car_id, "
                     "record, at) VALUES (?, 1, 1, ?, 'Guest12345', 'de', 0, ?, ?)")
                    .Bind(i + 1)
                    .Bind(i % STORED_TOTALS)
                    .Bind(record)
                    .Bind(i)
                    .Run();
            return true;
        });
        return true;
    }();
    (void)stored;
    store = zk::server::MakeSqliteMatchStore(db);
    auto pool = std::make_unique<zk::server::GhostPool>(16, budget);
    mirror = std::make_unique<zk::server::MirroredMatchStore>(*store, *pool);
    return pool;
}

// find-opponent's pick and texts for an 8-player race (7 of the 14 nearest), over the stored ghosts. Budget 0:
// every text is read from the database (the miss cost); unlimited: all are cached (the hit cost).
void BM_GhostPoolTexts(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    std::unique_ptr<zk::server::MatchStore> store;
    std::unique_ptr<zk::server::MirroredMatchStore> mirror;
    auto pool = StoredPool(cached ? zk::server::GhostPool::UNLIMITED : 0, store, mirror);
    std::mt19937 random(3);
    std::size_t bytes = 0;
    for (auto _ : state) {
        int trophy = static_cast<int>(random() % STORED_TOTALS);
        auto chosen = pool->PlayerGhosts(1, 1, 0, trophy - 50, trophy + 50, trophy, 14);
        chosen.resize(std::min<std::size_t>(chosen.size(), 7));
        for (const auto& text : pool->Texts(chosen)) bytes += text ? text->size() : 0;
    }
    benchmark::DoNotOptimize(bytes);
    auto stats = pool->Count();
    state.counters["misses"] = static_cast<double>(stats.misses);
    state.counters["hits"] = static_cast<double>(stats.hits);
    state.counters["perGhost"] = benchmark::Counter(static_cast<double>(state.iterations()) * 7,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GhostPoolTexts)->Arg(1)->Arg(0)->ArgName("cached");

}  // namespace

BENCHMARK_MAIN();
