// The ghost pool built at start from a store holding many players' ghosts: 200,000 players' runs (about
// 10 KB each) spread over 4 levels and 2,500 trophy totals, plus a seed per level and 100 totals, in a
// SQLite database made once per run in a temporary folder. Times building the pool as the server does
// (MirroredMatchStore's constructor) at the default text budget, and reports what it holds: ghosts chosen
// from, texts cached, and the process's resident memory it added.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ghost_record.h"
#include "server/features/ghost_pool.h"
#include "server/features/mirrored_match_store.h"
#include "server/settings.h"
#include "server/storage/database.h"
#include "server/storage/sqlite_stores.h"

namespace {

constexpr int PLAYERS = 200'000;
constexpr int LEVELS = 4;
constexpr int TOTALS = 2'500;
constexpr int RECORD_VARIANTS = 64;

// A 300-sample run, a little different per variant so the texts are not all alike.
std::string Record(int variant) {
    zk::RecordDTO run;
    run.df = {0, 60 + variant};
    run.uf = {30 + variant};
    for (int k = 0; k < 299; ++k) {
        run.posX.push_back(123456 + k * 1000 + variant);
        run.posY.push_back(-18765 + k * variant % 977);
        run.velX.push_back(27000 - variant * 3);
        run.velY.push_back(-4100 + k % 50);
        run.rot.push_back(-35000 + k * 7 + variant);
    }
    return zk::GhostRecordToJson(run);
}

std::filesystem::path Dir() {
    static auto dir = std::filesystem::temp_directory_path() / ("zk_ghost_start_bench_" + std::to_string(getpid()));
    return dir;
}

// The database, filled in one transaction with prepared statements (the set-up is not what is measured).
zk::server::Database& GhostsDatabase() {
    static zk::server::Database db = [] {
        std::filesystem::create_directories(Dir());
        std::atexit([] { std::filesystem::remove_all(Dir()); });
        return zk::server::Database((Dir() / "ghosts.db").string(), 2, "OFF");
    }();
    static bool filled = [] {
        std::vector<std::string> records;
        for (int v = 0; v < RECORD_VARIANTS; ++v) records.push_back(Record(v));
        std::mt19937 random(7);
        db.Write([&](zk::server::Connection& c) {
            const std::string user =
                "INSERT INTO users (id, user_id, nickname, country, created_at) VALUES (?, ?, ?, ?, 0)";
            const std::string ghost =
                "INSERT INTO ghosts (user, level_id, level_version, trophy, nickname, country, car_id, record, at) "
                "VALUES (?, ?, 1, ?, ?, 'de', ?, ?, ?)";
            for (int i = 1; i <= PLAYERS; ++i) {
                std::string nickname = "Guest" + std::to_string(10000 + i % 90000);
                c.Prepare(user).Bind(i).Bind("u" + std::to_string(i)).Bind(nickname).Bind("de").Run();
                // Stored at times unrelated to the row order, as replaced ghosts keep their rows.
                c.Prepare(ghost)
                    .Bind(i)
                    .Bind(1 + i % LEVELS)
                    .Bind(static_cast<int>(random() % TOTALS))
                    .Bind(nickname)
                    .Bind(i % 3)
                    .Bind(records[static_cast<std::size_t>(i % RECORD_VARIANTS)])
                    .Bind(static_cast<std::int64_t>(random() % 100'000'000))
                    .Run();
            }
            const std::string seed =
                "INSERT INTO ghosts (seed_key, level_id, level_version, trophy, nickname, country, car_id, record, "
                "at) VALUES (?, ?, 1, ?, 'Seed', 'us', 0, ?, 0)";
            for (int level = 1; level <= LEVELS; ++level)
                for (int t = 0; t < TOTALS; t += 25)
                    c.Prepare(seed)
                        .Bind("seed/" + std::to_string(level) + "/" + std::to_string(t))
                        .Bind(level)
                        .Bind(t)
                        .Bind(records[static_cast<std::size_t>(t % RECORD_VARIANTS)])
                        .Run();
            return true;
        });
        // Moved from the write-ahead log into the database, as a server finds it at start.
        sqlite3* raw = nullptr;
        if (sqlite3_open((Dir() / "ghosts.db").c_str(), &raw) == SQLITE_OK)
            sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        return true;
    }();
    (void)filled;
    return db;
}

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Building the pool at start, as the server does, at the default budget.
void BM_GhostPoolStart(benchmark::State& state) {
    auto& db = GhostsDatabase();
    auto store = zk::server::MakeSqliteMatchStore(db);
    const auto budget = static_cast<std::size_t>(zk::server::MatchSettings{}.ghostPoolBytes);
    zk::server::GhostPool::Stats stats;
    double addedMB = 0;
    for (auto _ : state) {
        double before = ResidentMB();
        zk::server::GhostPool pool(16, budget);
        zk::server::MirroredMatchStore mirror(*store, pool);
        addedMB = ResidentMB() - before;
        stats = pool.Count();
    }
    state.counters["playerGhosts"] = static_cast<double>(stats.playerGhosts);
    state.counters["seedGhosts"] = static_cast<double>(stats.seedGhosts);
    state.counters["cachedTexts"] = static_cast<double>(stats.cachedTexts);
    state.counters["textMB"] = static_cast<double>(stats.jsonBytes) / 1e6;
    state.counters["residentAddedMB"] = addedMB;
}
BENCHMARK(BM_GhostPoolStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Of that, the choice alone: the kept ghosts' keys read from the store.
void BM_GhostKeysRead(benchmark::State& state) {
    auto store = zk::server::MakeSqliteMatchStore(GhostsDatabase());
    std::size_t keys = 0;
    for (auto _ : state) {
        keys = 0;
        store->ForEachGhostKey(16, [&keys](const zk::server::GhostKey&) { ++keys; });
    }
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_GhostKeysRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
