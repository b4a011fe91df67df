// The PostgreSQL backend: its URL, its start (errors, migrations), and the store contracts that only show
// under concurrency, run on both backends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <random>
#include <sstream>
#include <thread>

#include "common/rules.h"
#include "common/wire/economy_dto.h"
#include "server/storage/pg/pg_migrations.h"
#include "server/storage/pg/pg_stores.h"
#include "server/storage/sqlite/sqlite_stores.h"
#include "tests/server/pg_cluster.h"
#include "tests/server/server_fixture.h"

extern char** environ;

// libpqxx 6.4 leaks the result of a statement that fails because the server closed the connection (its error
// path never frees it); the reconnect test below takes that path on purpose. Read by LeakSanitizer only.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer looks for.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpqxx\n";
}

namespace zk::server::test {
namespace {

namespace fs = std::filesystem;

TEST(PgUrlTest, AcceptsWellFormedUrlsAndShowsThemWithoutThePassword) {
    struct Case {
        const char* url;
        bool ok;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://zk@db.example:5432/zipkart", true, "postgresql://zk@db.example:5432/zipkart"},
        {"postgresql://zk:s3cret@127.0.0.1:5432/zipkart", true, "postgresql://zk@127.0.0.1:5432/zipkart"},
        {"postgres://zk:s3cret@localhost/zipkart", true, "postgres://zk@localhost/zipkart"},
        {"postgresql://zk@[::1]:6432/zipkart?sslmode=disable&password=s3cret", true,
         "postgresql://zk@[::1]:6432/zipkart?sslmode=disable"},
        {"postgresql://127.0.0.1:5432/zipkart", false, ""},  // no user
        {"postgresql://:pw@127.0.0.1:5432/zipkart", false, ""},
        {"postgresql://zk@127.0.0.1:5432", false, ""},  // no database
        {"postgresql://zk@127.0.0.1:5432/", false, ""},
        {"postgresql://zk@:5432/zipkart", false, ""},  // no host
        {"postgresql://zk@127.0.0.1:port/zipkart", false, ""},
        {"postgresql://zk@127.0.0.1:70000/zipkart", false, ""},
        {"mysql://zk@127.0.0.1:5432/zipkart", false, ""},
    };
    for (const auto& c : cases) {
        std::string why;
        auto parsed = ParsePgUrl(c.url, &why);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.url << " " << why;
        if (parsed) {
            EXPECT_EQ(parsed->shown, c.shown) << c.url;
            EXPECT_EQ(parsed->connect, c.url);
        } else {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

struct Run {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::string log;     // the server's log file
};

// Runs zipkart-server with `args` (its data directory a fresh temporary folder) to its end.
Run RunServer(std::vector<std::string> args) {
    fs::path dir = fs::temp_directory_path() / ("zk-pg-cli-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    args.insert(args.begin(), {ZK_SERVER_BINARY, "--data-dir", dir.string()});
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string output = (dir / "output.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.output = read(output);
    run.log = read(dir / "zipkart-server.log");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

TEST(PgServerTest, ABadOrUnreachableDatabaseIsAClearErrorWithoutThePassword) {
    auto malformed = RunServer({"--db", "postgresql://s3cretpw@/zipkart", "stats"});
    EXPECT_EQ(malformed.exitCode, 2) << malformed.output;
    EXPECT_NE(malformed.output.find("'db' must be sqlite:PATH or postgresql://USER@HOST:PORT/DB"), std::string::npos)
        << malformed.output;
    EXPECT_EQ(malformed.output.find("s3cretpw"), std::string::npos) << malformed.output;

    // Port 1 on loopback: nothing listens there.
    auto unreachable = RunServer({"--db", "postgresql://zk:s3cretpw@127.0.0.1:1/zipkart", "stats"});
    EXPECT_EQ(unreachable.exitCode, 1) << unreachable.output;
    EXPECT_NE(unreachable.output.find("cannot connect to postgresql://zk@127.0.0.1:1/zipkart"), std::string::npos)
        << unreachable.output;
    EXPECT_EQ(unreachable.output.find("s3cretpw"), std::string::npos) << unreachable.output;
    EXPECT_EQ(unreachable.log.find("s3cretpw"), std::string::npos) << unreachable.log;
}

TEST(PgServerTest, RunsOnAUrlWithAPasswordAndLogsItWithout) {
    std::string url = TestCluster().CreateDatabase();
    std::string withPassword = url;
    withPassword.replace(withPassword.find("postgres@"), 9, "postgres:s3cretpw@");  // trust: any password does
    auto run = RunServer({"--db", withPassword, "stats"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("schema version " + std::to_string(LatestPgSchemaVersion())), std::string::npos)
        << run.output;
    EXPECT_NE(run.log.find("database url=" + url), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("s3cretpw"), std::string::npos) << run.log;
    EXPECT_EQ(run.output.find("s3cretpw"), std::string::npos) << run.output;
    TestCluster().DropDatabase(url);
}

TEST(PgMigrationsTest, ServersStartingTogetherMigrateOnce) {
    std::string url = TestCluster().CreateDatabase(false);
    std::vector<std::thread> servers;
    servers.reserve(4);
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i)
        servers.emplace_back([&] {
            try {
                PgDatabase db(url, 1);
                if (db.SchemaVersion() != LatestPgSchemaVersion()) ++failures;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    for (auto& t : servers) t.join();
    EXPECT_EQ(failures.load(), 0);
    {
        pqxx::connection c(url);
        pqxx::nontransaction tx(c);
        auto rows = tx.exec("SELECT version, COUNT(*) FROM schema_migrations GROUP BY version ORDER BY version");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(LatestPgSchemaVersion()));
        for (const auto& row : rows) EXPECT_EQ(row[1].as<int>(), 1) << "version " << row[0].as<int>();
    }
    TestCluster().DropDatabase(url);
}

TEST(PgDatabaseTest, ConnectionsTheDatabaseDroppedAreMadeAgain) {
    std::string url = TestCluster().CreateDatabase();
    {
        PgDatabase db(url, 2);
        auto support = MakePgSupportStore(db);
        support->AddTicket("a@b.c", "hello", "game", 1);
        EXPECT_EQ(support->CountTickets(), 1);
        {
            pqxx::connection admin(url);
            pqxx::nontransaction tx(admin);
            auto dropped = tx.exec_params(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                "pg_backend_pid()");
            EXPECT_EQ(dropped.size(), 2U);
        }
        // Each pooled connection may fail the one call that finds it dropped; after that they work again.
        int failures = 0;
        for (int i = 0; i < 6; ++i) {
            try {
                EXPECT_EQ(support->CountTickets(), 1);
            } catch (const DbError&) {
                ++failures;
            }
        }
        EXPECT_LE(failures, 2);
        EXPECT_EQ(support->AddTicket("a@b.c", "again", "game", 2), 2);
    }
    TestCluster().DropDatabase(url);
}

// The stores of one backend on a fresh database.
class StoreContractTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            try {
                _url = TestCluster().CreateDatabase();
                _pg = std::make_unique<PgDatabase>(_url, 8);
            } catch (const std::exception& e) {
                FAIL() << "PostgreSQL for the tests: " << e.what();
            }
            accounts = MakePgAccountStore(*_pg);
            economy = MakePgEconomyStore(*_pg);
            matches = MakePgMatchStore(*_pg);
            leaderboard = MakePgLeaderboardStore(*_pg);
            tournaments = MakePgTournamentStore(*_pg);
            salts = MakePgSaltStore(*_pg);
        } else {
            _file = fs::temp_directory_path() / ("zk-store-contract-" + std::to_string(std::random_device{}()) + ".db");
            _sqlite = std::make_unique<SqliteDatabase>(_file.string(), 8, "NORMAL");
            accounts = MakeSqliteAccountStore(*_sqlite);
            economy = MakeSqliteEconomyStore(*_sqlite);
            matches = MakeSqliteMatchStore(*_sqlite);
            leaderboard = MakeSqliteLeaderboardStore(*_sqlite);
            tournaments = MakeSqliteTournamentStore(*_sqlite);
            salts = MakeSqliteSaltStore(*_sqlite);
        }
    }
    void TearDown() override {
        accounts.reset();
        economy.reset();
        matches.reset();
        leaderboard.reset();
        tournaments.reset();
        salts.reset();
        _pg.reset();
        _sqlite.reset();
        std::error_code ec;
        if (!_file.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(_file.string() + suffix, ec);
        if (!_url.empty()) TestCluster().DropDatabase(_url);
    }

    std::int64_t NewAccount(int gold) {
        static std::atomic<int> counter{0};
        auto key =
            accounts->Create(zk::server::NewAccount{"u" + std::to_string(++counter), "hash", "nick", "de", gold, NOW});
        EXPECT_TRUE(key.has_value());
        return key.value_or(0);
    }

    // Runs `fn(i)` on `n` threads at once.
    template <typename Fn>
    static void Together(int n, Fn fn) {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        threads.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < n) std::this_thread::yield();
                fn(i);
            });
        for (auto& t : threads) t.join();
    }

    static constexpr std::int64_t NOW = 1798000000;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<EconomyStore> economy;
    std::unique_ptr<MatchStore> matches;
    std::unique_ptr<LeaderboardStore> leaderboard;
    std::unique_ptr<TournamentStore> tournaments;
    std::unique_ptr<SaltStore> salts;

  private:
    std::string _url;
    fs::path _file;
    std::unique_ptr<PgDatabase> _pg;
    std::unique_ptr<SqliteDatabase> _sqlite;
};

// Servers sharing the database take one salt at once: exactly one of them gets it, until it expires; and
// expired takes are forgotten as new ones come, so the table keeps about one lifetime's worth.
TEST_P(StoreContractTest, ASaltIsTakenOnceAcrossConnectionsUntilItExpiresAndExpiredOnesAreForgotten) {
    std::atomic<int> took{0};
    Together(8, [&](int) {
        if (salts->Take(0xfeedfacecafebeefULL, NOW + 100, NOW)) ++took;
    });
    EXPECT_EQ(took.load(), 1);
    EXPECT_FALSE(salts->Take(0xfeedfacecafebeefULL, NOW + 200, NOW + 99)) << "still within its lifetime";
    EXPECT_TRUE(salts->Take(0xfeedfacecafebeefULL, NOW + 300, NOW + 100)) << "expired: a new take";
    EXPECT_FALSE(salts->Take(0xfeedfacecafebeefULL, NOW + 400, NOW + 101));
    // 100 takes living 10 s each, one a second: the expired ones go as the later ones come.
    for (std::uint64_t i = 1; i <= 100; ++i)
        ASSERT_TRUE(
            salts->Take(i, NOW + 1000 + static_cast<std::int64_t>(i) + 10, NOW + 1000 + static_cast<std::int64_t>(i)));
    EXPECT_LE(salts->Count(), 12);
}

TEST_P(StoreContractTest, AccountsCreatedManyAtOnceSkipTakenIdsInPlace) {
    NewAccount(0);  // "u<n>": take one id the batch then asks for again
    auto existing = accounts->FindByKey(1);
    ASSERT_TRUE(existing);
    std::vector<zk::server::NewAccount> batch{{"many-1", "-", "M1", "de", 0, NOW, 30},
                                              {existing->userId, "-", "Dup", "de", 0, NOW, 0},
                                              {"many-2", "-", "M2", "fr", 0, NOW, 0}};
    auto keys = accounts->CreateMany(batch);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[0] && keys[2]);
    EXPECT_FALSE(keys[1]);
    auto first = accounts->FindByKey(keys[0].value_or(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->trophy, 30);
    EXPECT_EQ(first->cars, std::vector<int>{0});
    EXPECT_EQ(accounts->FindByUserId(existing->userId)->nickname, existing->nickname);
}

TEST_P(StoreContractTest, ConcurrentChangesOfOneBalanceNeverGoNegativeAndCreditOnce) {
    std::int64_t key = NewAccount(1500);
    // Cars 1, 2 and 3 cost 1000 each: only one purchase fits the balance.
    std::atomic<int> bought{0}, poor{0};
    Together(6, [&](int i) {
        auto outcome = economy->BuyCar(key, 1 + i % 3, 1000, NOW);
        if (outcome.status == BuyCarStatus::SUCCESSFUL) ++bought;
        if (outcome.status == BuyCarStatus::NOT_ENOUGH_GOLD) ++poor;
        EXPECT_GE(outcome.gold, 0);
    });
    EXPECT_EQ(bought.load(), 1);
    EXPECT_EQ(economy->Gold(key), 500);
    // One store transaction sent by several devices at once is credited once.
    std::atomic<int> credited{0};
    Together(6, [&](int) {
        auto outcome = economy->CreditPurchase(key, "tx-1", "gold.small", 700, NOW);
        if (outcome.status == PurchaseStatus::SUCCESSFUL)
            ++credited;
        else
            EXPECT_EQ(outcome.status, PurchaseStatus::ALREADY_PURCHASED);
    });
    EXPECT_EQ(credited.load(), 1);
    EXPECT_EQ(economy->Gold(key), 1200);
    auto account = accounts->FindByKey(key);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->cars.size(), 2U);
}

TEST_P(StoreContractTest, ConcurrentGrantsAllLandAndATakeBackBeyondTheBalanceChangesNothing) {
    std::int64_t key = NewAccount(100);
    Together(8, [&](int) { EXPECT_TRUE(economy->GrantGold(key, 250, "support", NOW).granted); });
    EXPECT_EQ(economy->Gold(key), 2100);
    const GrantOutcome refused = economy->GrantGold(key, -2101, "mistake", NOW);
    EXPECT_FALSE(refused.granted);
    EXPECT_EQ(refused.gold, 2100);
    EXPECT_EQ(economy->Gold(key), 2100);
    EXPECT_EQ(economy->GrantGold(key, -2100, "mistake", NOW).gold, 0);
}

TEST_P(StoreContractTest, ConcurrentUploadsOfOnePlayerApplyInOrderAndShowAfterCommitInThatOrder) {
    std::int64_t key = NewAccount(0);
    RaceStarts starts;
    std::mutex seenMutex;
    std::vector<int> seen;  // trophies as the after-commit actions saw them
    constexpr int UPLOADS = 24;
    Together(UPLOADS, [&](int i) {
        ResultToApply item;
        item.digest = 1000 + static_cast<std::uint64_t>(i);
        item.result.isCompleted = true;
        item.result.record = "r";
        item.result.participants = 4;
        item.result.order = 1;
        item.ghostVerdict = "not a ghost";
        auto totals = ApplyResultsAndWait(
            *matches, key, {item},
            [](const MatchResultDTO&, int trophy) {
                return ResultEffect{trophy + 1, 10, 1};
            },
            64, NOW, starts,
            [&](const PlayerTotals& t) {
                // A mirror slow at every other upload: a later upload that committed meanwhile must still show
                // after this one.
                if (t.trophy % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(3));
                std::lock_guard lock(seenMutex);
                seen.push_back(t.trophy);
            });
        EXPECT_EQ(totals.applied, 1);
    });
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(UPLOADS));
    for (int i = 0; i < UPLOADS; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1) << "after-commit " << i;
    auto account = accounts->FindByKey(key);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->trophy, UPLOADS);
    EXPECT_EQ(account->gold, 10 * UPLOADS);
    EXPECT_EQ(account->crownLevel, rules::MAX_CROWN_LEVEL);
}

// Many players' uploads at once (written together where the backend batches them): each lands whole, with
// the run stored last per level as the ghost (its quotes and backslashes intact) and the crowns in the
// player's tournament; an upload for an account that does not exist fails alone.
TEST_P(StoreContractTest, UploadsOfManyPlayersAtOnceEachLandWholeAndAMissingAccountFailsAlone) {
    constexpr int PLAYERS = 24;
    ASSERT_TRUE(tournaments->Create(Tournament{"T1", NOW - 100, NOW + 1000}));
    std::vector<std::int64_t> keys;
    keys.reserve(PLAYERS);
    for (int i = 0; i < PLAYERS; ++i) keys.push_back(NewAccount(5));
    for (int i = 0; i < PLAYERS; i += 2) tournaments->Join("T1", keys[static_cast<std::size_t>(i)], 50, NOW - 50);
    const std::int64_t missing = keys.back() + 1000;
    RaceStarts starts;
    std::atomic<int> failed{0};
    auto run = [](int player, int race) {
        return "{\"run\":\"p" + std::to_string(player) + " r" + std::to_string(race) + " \\\" '\"}";
    };
    auto uploadOf = [&](int i) {
        std::vector<ResultToApply> upload;
        for (int race = 0; race < 2; ++race) {
            ResultToApply item;
            item.digest = 7000 + static_cast<std::uint64_t>(race);
            item.result.isCompleted = true;
            item.result.record = run(i, race);
            item.result.participants = 4;
            item.result.order = 1 + race;
            item.result.level = {1, 3};
            item.result.carId = 2;
            item.ghostVerdict = "ok";
            upload.push_back(item);
        }
        return upload;
    };
    auto effect = [](const MatchResultDTO& r, int trophy) {
        return ResultEffect{trophy + (r.order == 1 ? 30 : 10), 100 / r.order, 3 - r.order};
    };
    Together(PLAYERS + 1, [&](int i) {
        const std::int64_t key = i < PLAYERS ? keys[static_cast<std::size_t>(i)] : missing;
        try {
            auto totals = ApplyResultsAndWait(*matches, key, uploadOf(i), effect, 64, NOW, starts);
            EXPECT_EQ(totals.applied, 2);
            EXPECT_EQ(totals.trophy, 40);
        } catch (const DbError&) {
            ++failed;
            EXPECT_EQ(key, missing);
        }
    });
    EXPECT_EQ(failed.load(), 1);
    for (int i = 0; i < PLAYERS; ++i) {
        const std::int64_t key = keys[static_cast<std::size_t>(i)];
        auto account = accounts->FindByKey(key);
        ASSERT_TRUE(account);
        EXPECT_EQ(account->trophy, 40) << i;
        EXPECT_EQ(account->gold, 5 + 100 + 50) << i;
        EXPECT_EQ(account->crownLevel, 3) << i;
        auto ghost = matches->FindGhost(key, 1, "");
        ASSERT_TRUE(ghost) << i;
        EXPECT_EQ(ghost->ghost.record, run(i, 1)) << i;
        EXPECT_EQ(ghost->ghost.trophy, 30) << i;  // the trophies before its race
        EXPECT_EQ(ghost->levelVersion, 3);
        auto group = tournaments->GroupOf("T1", key);
        EXPECT_EQ(group.has_value(), i % 2 == 0) << i;
        if (!group) continue;
        for (const auto& member : tournaments->Standings("T1", *group))
            if (member.key == key) {
                EXPECT_EQ(member.crowns, 3) << i;
            }
    }
    // The same upload again (its answer lost) is recognised: nothing changes.
    auto again = ApplyResultsAndWait(*matches, keys[0], uploadOf(0), effect, 64, NOW, starts);
    EXPECT_EQ(again.applied, 0);
    EXPECT_EQ(again.trophy, 40);
    EXPECT_EQ(accounts->FindByKey(keys[0])->gold, 155);
}

TEST_P(StoreContractTest, ATournamentClaimAndASeasonClosePayNothingTwice) {
    std::int64_t key = NewAccount(0);
    ASSERT_TRUE(tournaments->Create(Tournament{"T1", NOW - 1000, NOW - 10}));
    tournaments->Join("T1", key, 50, NOW - 900);
    std::atomic<int> paid{0};
    Together(6, [&](int) {
        auto outcome = tournaments->Claim("T1", key, NOW);
        if (outcome.status == ClaimOutcome::Status::Paid)
            ++paid;
        else
            EXPECT_EQ(outcome.status, ClaimOutcome::Status::AlreadyClaimed);
    });
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(economy->Gold(key), rules::TournamentReward(1));

    RaceStarts starts;
    ResultToApply item;
    item.digest = 7;
    item.result.isCompleted = true;
    item.result.record = "r";
    ApplyResultsAndWait(
        *matches, key, {item},
        [](const MatchResultDTO&, int) {
            return ResultEffect{900, 0, 0};
        },
        8, NOW, starts);
    Season season = leaderboard->OpenSeason(NOW - 100, NOW);
    std::atomic<int> closed{0}, resets{0};
    Together(4, [&](int) {
        if (leaderboard->CloseSeason(season.id, {{key, 900}}, 500, NOW, NOW + 100,
                                     [&](std::int64_t resetKey, int trophy) {
                                         EXPECT_EQ(resetKey, key);
                                         EXPECT_EQ(trophy, 700);
                                         ++resets;
                                     }))
            ++closed;
    });
    EXPECT_EQ(closed.load(), 1);
    EXPECT_EQ(resets.load(), 1);
    EXPECT_EQ(accounts->FindByKey(key)->trophy, 700);
    EXPECT_EQ(leaderboard->SeasonStandings(season.id), (std::vector<std::pair<std::int64_t, int>>{{key, 900}}));
    Season next = leaderboard->OpenSeason(0, 0);
    EXPECT_NE(next.id, season.id);
    EXPECT_EQ(next.startsAt, NOW);
    EXPECT_EQ(next.endsAt, NOW + 100);
}

// The trophy reset at a season's close, as each backend runs it: above the floor the floor and half of the
// rest is kept (rounded down), at or below it nothing changes, and the after-commit action hears exactly the
// players whose totals changed.
TEST_P(StoreContractTest, ASeasonResetKeepsHalfOfWhatIsAboveTheFloor) {
    const std::vector<std::pair<int, int>> cases = {
        // trophies before, after (floor 500)
        {900, 700}, {503, 501}, {501, 500}, {500, 500}, {120, 120}, {0, 0},
    };
    std::vector<std::int64_t> keys;
    RaceStarts starts;
    for (auto [before, after] : cases) {
        keys.push_back(NewAccount(0));
        ResultToApply item;
        item.digest = 1;
        item.result.isCompleted = true;
        item.result.record = "r";
        ApplyResultsAndWait(
            *matches, keys.back(), {item},
            [before = before](const MatchResultDTO&, int) {
                return ResultEffect{before, 0, 0};
            },
            8, NOW, starts);
    }
    Season season = leaderboard->OpenSeason(NOW - 100, NOW);
    std::map<std::int64_t, int> heard;
    ASSERT_TRUE(leaderboard->CloseSeason(season.id, {}, 500, NOW, NOW + 100,
                                         [&](std::int64_t key, int trophy) { heard[key] = trophy; }));
    std::map<std::int64_t, int> changed;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto [before, after] = cases[i];
        EXPECT_EQ(accounts->FindByKey(keys[i])->trophy, after) << before;
        if (after != before) changed[keys[i]] = after;
    }
    EXPECT_EQ(heard.size(), 3U);
    EXPECT_EQ(heard, changed);
}

// Changes of an account or tournament that does not exist are errors on both backends, whatever else the
// call would have found (a purchase credited before), and record nothing.
TEST_P(StoreContractTest, ChangesOfWhatDoesNotExistFailAndRecordNothing) {
    std::int64_t key = NewAccount(100);
    ASSERT_EQ(economy->CreditPurchase(key, "tx-known", "gold.small", 700, NOW).status, PurchaseStatus::SUCCESSFUL);
    const std::int64_t missing = key + 1000;
    auto reward = [](int) { return 50; };
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"buy-car", [&] { economy->BuyCar(missing, 1, 10, NOW); }},
        {"free gift", [&] { economy->ClaimFreeGift(missing, NOW, 60, reward); }},
        {"crown gift", [&] { economy->ClaimCrownGift(missing, NOW, 60, reward); }},
        {"a new purchase", [&] { economy->CreditPurchase(missing, "tx-new", "gold.small", 700, NOW); }},
        {"a purchase credited before", [&] { economy->CreditPurchase(missing, "tx-known", "gold.small", 700, NOW); }},
        {"joining no tournament", [&] { tournaments->Join("no such tournament", key, 50, NOW); }},
    };
    for (const auto& [name, call] : calls) EXPECT_THROW(call(), DbError) << name;
    EXPECT_EQ(economy->CreditPurchase(key, "tx-new", "gold.small", 5, NOW).status, PurchaseStatus::SUCCESSFUL);
    EXPECT_EQ(economy->Gold(key), 805);
    EXPECT_FALSE(tournaments->GroupOf("no such tournament", key));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace zk::server::test
