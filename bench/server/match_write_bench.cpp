// The durable write path of match-complete without HTTP: one result applied per call, on a database in a
// temporary folder, alone (each call its own commit) and from many threads at once (calls that wait
// together are committed together). Requests per second is the figure; compare with run-server-bench.

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <random>

#include "common/ghost_record.h"
#include "common/record.h"
#include "common/rules.h"
#include "server/core/ghost_check.h"
#include "server/core/result_history.h"
#include "server/storage/sqlite/sqlite_stores.h"

namespace {

using namespace zk::server;

constexpr int PLAYERS = 64;

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<SqliteDatabase> db;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<MatchStore> matches;
    std::vector<std::int64_t> keys;
    RaceStarts starts;

    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("zk-match-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        db = std::make_unique<SqliteDatabase>((dir / "bench.db").string(), 8, "NORMAL");
        accounts = MakeSqliteAccountStore(*db);
        matches = MakeSqliteMatchStore(*db);
        for (int i = 0; i < PLAYERS; ++i)
            keys.push_back(*accounts->Create(NewAccount{"bench" + std::to_string(i), "x", "", "de", 0, 1}));
    }
    ~Fixture() {
        matches.reset();
        accounts.reset();
        db.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// A plausible completed run, unique per `n`, as the load generator sends.
ResultToApply Result(std::uint64_t n) {
    zk::RecordDTO run;
    run.df = {0};
    for (int k = 0; k < 10; ++k) {
        run.posX.push_back(10000 * (k + 1));
        run.posY.push_back(static_cast<int>(n % 1000));
        run.velX.push_back(10000);
        run.velY.push_back(0);
        run.rot.push_back(static_cast<int>(n / 1000 % 100000) + k);
    }
    ResultToApply item;
    item.result.time = TypicalRaceTime(10);
    item.result.order = static_cast<int>(n % 4) + 1;
    item.result.record = zk::GhostRecordToJson(run);
    item.result.level = zk::LevelDTO{1, 1};
    item.result.isCompleted = true;
    item.result.participants = 4;
    item.digest = ResultDigest(item.result);
    item.ghostVerdict = "ok";
    return item;
}

ResultEffect Effect(const zk::MatchResultDTO& r, int before) {
    ResultEffect e;
    e.trophyAfter = zk::rules::TrophyAfterPlace(r.order, before);
    e.gold = 10 * (5 - r.order);
    e.crowns = zk::rules::CrownsForRace(r.order, r.participants);
    return e;
}

std::atomic<std::uint64_t> counter{1};

void BM_ApplyOneResult(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        std::uint64_t n = counter.fetch_add(1);
        auto totals = ApplyResultsAndWait(*f.matches, f.keys[n % PLAYERS], {Result(n)}, Effect, 64, 1000, f.starts);
        benchmark::DoNotOptimize(totals);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyOneResult)->UseRealTime()->Threads(1)->Threads(8)->Threads(32)->Threads(64);

}  // namespace

BENCHMARK_MAIN();
