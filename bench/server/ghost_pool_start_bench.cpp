// The ghost pool built at start from a store holding many players' ghosts: 200,000 players' runs (about
// 10 KB each) spread over 4 levels and 2,500 trophy totals, plus a seed per level and 25 totals, on SQLite
// (a database in a temporary folder) and on PostgreSQL (a throwaway cluster), each made once per run. Times
// building the pool as the server does (MirroredMatchStore's constructor) at the default text budget, and
// reports what it holds (ghosts chosen from, texts cached) and the resident memory the build took at its peak
// and kept (from the process's figures: the first repetition is the one to read, later ones reuse memory
// the allocator kept).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/ghost_record.h"
#include "server/mirror/ghost_pool.h"
#include "server/mirror/mirrored_match_store.h"
#include "server/settings.h"
#include "server/storage/pg/pg_database.h"
#include "server/storage/pg/pg_stores.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "server/storage/sqlite/sqlite_stores.h"
#include "tests/server/pg_cluster.h"

namespace {

using namespace zk::server;

constexpr int PLAYERS = 200'000;
constexpr int LEVELS = 4;
constexpr int TOTALS = 2'500;
constexpr int SEED_EVERY = 25;  // totals
constexpr int RECORD_VARIANTS = 64;

// The same spread on both backends: a player's level, trophy total and time of storing (unrelated to the
// row order, as replaced ghosts keep their rows).
int LevelOf(std::int64_t i) {
    return static_cast<int>(1 + i % LEVELS);
}
int TrophyOf(std::int64_t i) {
    return static_cast<int>(i * 2654435761LL / 128 % TOTALS);
}
std::int64_t StoredAt(std::int64_t i) {
    return i * 104729 % 100'000'000;
}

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

std::string Nickname(std::int64_t i) {
    return "Guest" + std::to_string(10000 + i % 90000);
}

// Filled in one transaction with prepared statements (the set-up is not what is measured).
MatchStore& SqliteGhosts() {
    static SqliteDatabase db = [] {
        std::filesystem::create_directories(Dir());
        std::atexit([] { std::filesystem::remove_all(Dir()); });
        return SqliteDatabase((Dir() / "ghosts.db").string(), 2, "OFF");
    }();
    static std::unique_ptr<MatchStore> store = [] {
        std::vector<std::string> records;
        for (int v = 0; v < RECORD_VARIANTS; ++v) records.push_back(Record(v));
        db.Write([&](Connection& c) {
            const std::string user =
                "INSERT INTO users (id, user_id, nickname, country, created_at) VALUES (?, ?, ?, 'de', 0)";
            const std::string ghost =
                "INSERT INTO ghosts (user, level_id, level_version, trophy, nickname, country, car_id, record, at) "
                "VALUES (?, ?, 1, ?, ?, 'de', ?, ?, ?)";
            for (std::int64_t i = 1; i <= PLAYERS; ++i) {
                c.Prepare(user).Bind(i).Bind("u" + std::to_string(i)).Bind(Nickname(i)).Run();
                c.Prepare(ghost)
                    .Bind(i)
                    .Bind(LevelOf(i))
                    .Bind(TrophyOf(i))
                    .Bind(Nickname(i))
                    .Bind(static_cast<int>(i % 3))
                    .Bind(records[static_cast<std::size_t>(i % RECORD_VARIANTS)])
                    .Bind(StoredAt(i))
                    .Run();
            }
            const std::string seed =
                "INSERT INTO ghosts (seed_key, level_id, level_version, trophy, nickname, country, car_id, record, "
                "at) VALUES (?, ?, 1, ?, 'Seed', 'us', 0, ?, 0)";
            for (int level = 1; level <= LEVELS; ++level)
                for (int t = 0; t < TOTALS; t += SEED_EVERY)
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
        return MakeSqliteMatchStore(db);
    }();
    return *store;
}

// Filled by statements that make the rows inside PostgreSQL from 64 stored records.
MatchStore& PgGhosts() {
    static auto cluster = test::PgCluster::Start(Dir() / "pg");
    static PgDatabase db(cluster->CreateDatabase(), 2);
    static std::unique_ptr<MatchStore> store = [] {
        db.Write([](PgTx& tx) {
            tx.ExecPlain("CREATE TABLE bench_records (n INTEGER PRIMARY KEY, record TEXT NOT NULL)");
            for (int v = 0; v < RECORD_VARIANTS; ++v)
                tx.Exec("INSERT INTO bench_records (n, record) VALUES ($1, $2)", v, Record(v));
            tx.ExecPlain(fmt::format(
                "INSERT INTO users (id, user_id, nickname, country, created_at) SELECT g, 'u' || g, 'Guest' || "
                "(10000 + g % 90000), 'de', 0 FROM generate_series(1, {}) g",
                PLAYERS));
            // The same spread as LevelOf, TrophyOf and StoredAt.
            tx.ExecPlain(fmt::format(
                "INSERT INTO ghosts (account, level_id, level_version, trophy, nickname, country, car_id, record, "
                "at) SELECT g, 1 + g % {0}, 1, g * 2654435761 / 128 % {1}, 'Guest' || (10000 + g % 90000), 'de', "
                "g % 3, r.record, g * 104729 % 100000000 FROM generate_series(1::BIGINT, {2}) g JOIN bench_records "
                "r ON r.n = g % {3}",
                LEVELS, TOTALS, PLAYERS, RECORD_VARIANTS));
            tx.ExecPlain(fmt::format(
                "INSERT INTO ghosts (seed_key, level_id, level_version, trophy, nickname, country, car_id, record, "
                "at) SELECT 'seed/' || l || '/' || t, l, 1, t, 'Seed', 'us', 0, r.record, 0 FROM generate_series(1, "
                "{0}) l CROSS JOIN generate_series(0, {1} - 1, {2}) t JOIN bench_records r ON r.n = t % {3}",
                LEVELS, TOTALS, SEED_EVERY, RECORD_VARIANTS));
            tx.ExecPlain("DROP TABLE bench_records");
            return true;
        });
        db.Read([](PgTx& tx) {
            tx.ExecPlain("VACUUM ANALYZE ghosts");
            return 0;
        });
        return MakePgMatchStore(db);
    }();
    return *store;
}

// The process's resident memory now and at its peak since ResetPeak, in MB.
double StatusMB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1e3;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Building the pool at start, as the server does, at the default budget.
void BM_GhostPoolStart(benchmark::State& state) {
    MatchStore& store = state.range(0) != 0 ? PgGhosts() : SqliteGhosts();
    const auto budget = static_cast<std::size_t>(MatchSettings{}.ghostPoolBytes);
    GhostPool::Stats stats;
    double peakMB = 0, keptMB = 0;
    for (auto _ : state) {
        double before = StatusMB("VmRSS");
        ResetPeak();
        GhostPool pool(16, budget);
        MirroredMatchStore mirror(store, pool);
        peakMB = StatusMB("VmHWM") - before;
        keptMB = StatusMB("VmRSS") - before;
        stats = pool.Count();
    }
    state.counters["playerGhosts"] = static_cast<double>(stats.playerGhosts);
    state.counters["seedGhosts"] = static_cast<double>(stats.seedGhosts);
    state.counters["cachedTexts"] = static_cast<double>(stats.cachedTexts);
    state.counters["textMB"] = static_cast<double>(stats.jsonBytes) / 1e6;
    state.counters["peakMB"] = peakMB;
    state.counters["keptMB"] = keptMB;
}
BENCHMARK(BM_GhostPoolStart)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Of that, the choice alone: the kept ghosts' keys read from the store.
void BM_GhostKeysRead(benchmark::State& state) {
    MatchStore& store = state.range(0) != 0 ? PgGhosts() : SqliteGhosts();
    std::size_t keys = 0;
    for (auto _ : state) {
        keys = 0;
        store.ForEachGhostKey(16, [&keys](const GhostKey&) { ++keys; });
    }
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_GhostKeysRead)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
