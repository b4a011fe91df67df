// The write path under concurrency: writes committed together, waited for or not, still keep, undo and report
// each one alone.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "server/core/result_history.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "server/storage/sqlite/sqlite_migrations.h"

namespace zk::server {
namespace {

TEST(DatabaseTest, ConcurrentWritesWaitedForOrNotKeepUndoAndReportEachChangeAlone) {
    auto path =
        std::filesystem::temp_directory_path() / ("zk-db-test-" + std::to_string(std::random_device{}()) + ".db");
    {
        SqliteDatabase db(path.string(), 4, "NORMAL");
        EXPECT_EQ(db.SchemaVersion(), LatestSchemaVersion());
        db.Write([](Connection& c) {
            c.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
            return true;
        });
        std::atomic<int> thrown{0}, kept{0}, refused{0};
        std::mutex orderMutex;
        std::vector<int> commitOrder;
        std::vector<std::thread> threads;
        // Half the threads wait for their writes, the other half only queue them and hear the outcome later:
        // both kinds share batches.
        for (int t = 0; t < 16; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    int n = t * 1000 + i;
                    auto change = [n](Connection& c) {
                        c.Prepare("INSERT INTO t (n) VALUES (?)").Bind(n).Run();
                        if (n % 5 == 0) throw DbError("refused by the test");
                        return n % 7 != 0;
                    };
                    auto committed = [&, n] {
                        std::lock_guard lock(orderMutex);
                        commitOrder.push_back(n);
                    };
                    if (t % 2) {
                        db.WriteAsync(change, committed, [&](bool ok, const std::exception_ptr& error) {
                            if (error)
                                ++thrown;
                            else
                                (ok ? kept : refused)++;
                        });
                        continue;
                    }
                    try {
                        bool ok = db.Write(change, committed);
                        (ok ? kept : refused)++;
                    } catch (const DbError&) {
                        ++thrown;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        db.Flush();  // every queued write's outcome is told by now
        int expectedThrown = 0, expectedRefused = 0;
        for (int t = 0; t < 16; ++t)
            for (int i = 0; i < 50; ++i) {
                int n = t * 1000 + i;
                if (n % 5 == 0)
                    ++expectedThrown;
                else if (n % 7 == 0)
                    ++expectedRefused;
            }
        EXPECT_EQ(thrown.load(), expectedThrown);
        EXPECT_EQ(refused.load(), expectedRefused);
        EXPECT_EQ(kept.load(), 800 - expectedThrown - expectedRefused);
        auto rows = db.Read([](Connection& c) {
            std::vector<int> n;
            auto q = c.Prepare("SELECT n FROM t ORDER BY id");
            while (q.Step()) n.push_back(static_cast<int>(q.Int(0)));
            return n;
        });
        // Exactly the kept changes are stored, and the after-commit actions saw them in commit order.
        EXPECT_EQ(rows, commitOrder);
        EXPECT_EQ(static_cast<int>(rows.size()), kept.load());
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
}

// Processes starting together on a new file (a server and a `seed` run) all switch it to its log: SQLite
// refuses the switch at once while another connection makes it, without waiting for the busy timeout.
TEST(DatabaseTest, ConnectionsOpeningANewFileTogetherAllUseItsLog) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk-db-open-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::atomic<int> failed{0}, logged{0};
    for (int round = 0; round < 50; ++round) {
        const std::string path = (dir / (std::to_string(round) + ".db")).string();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                try {
                    Connection c(path, "NORMAL");
                    auto q = c.Prepare("PRAGMA journal_mode");
                    if (q.Step() && q.Text(0) == "wal") ++logged;
                } catch (const DbError&) {
                    ++failed;
                }
            });
        for (auto& thread : threads) thread.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(logged.load(), 200);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A database made before the remembered digests moved into the player's row keeps them: a result uploaded
// again after the upgrade is still recognised.
TEST(DatabaseTest, UpgradeCarriesTheRememberedResultDigestsOver) {
    auto path = std::filesystem::temp_directory_path() /
                ("zk-db-upgrade-test-" + std::to_string(std::random_device{}()) + ".db");
    const std::string first(64, 'a'), second = "0123456789abcdef" + std::string(48, '0');
    {
        Connection old(path.string(), "NORMAL");
        RunMigrations(old, 1);
        old.Exec("INSERT INTO users (id, user_id, created_at) VALUES (1, 'u1', 0), (2, 'u2', 0)");
        old.Prepare("INSERT INTO applied_results (user, seq, digest) VALUES (1, 2, ?), (1, 1, ?)")
            .Bind(second)
            .Bind(first)
            .Run();
    }
    {
        SqliteDatabase db(path.string(), 1, "NORMAL");
        EXPECT_EQ(db.SchemaVersion(), LatestSchemaVersion());
        auto histories = db.Read([](Connection& c) {
            std::vector<std::vector<std::uint64_t>> rows;
            auto q = c.Prepare("SELECT recent_results FROM users ORDER BY id");
            while (q.Step()) rows.push_back(DecodeHistory(q.Blob(0)));
            return rows;
        });
        ASSERT_EQ(histories.size(), 2U);
        EXPECT_EQ(histories[0], (std::vector<std::uint64_t>{0xaaaaaaaaaaaaaaaaULL, 0x0123456789abcdefULL}));
        EXPECT_TRUE(histories[1].empty());
        bool oldTableLeft = db.Read([](Connection& c) {
            auto q = c.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 'applied_results'");
            return q.Step() && q.Int(0) > 0;
        });
        EXPECT_FALSE(oldTableLeft);
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
}

// Under writes that never pause, a checkpoint that only copies beside the writer never catches up, and a
// log that is never started over grows with every write (here to almost 200 MB).
TEST(DatabaseTest, TheWriteAheadLogStaysBoundedUnderSteadyWrites) {
    auto path =
        std::filesystem::temp_directory_path() / ("zk-db-wal-test-" + std::to_string(std::random_device{}()) + ".db");
    {
        SqliteDatabase db(path.string(), 4, "NORMAL");
        db.Write([](Connection& c) {
            c.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
            return true;
        });
        const std::string payload(3000, 'x');  // about one page per row
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 3000; ++i)
                    db.Write([&](Connection& c) {
                        c.Prepare("INSERT INTO t (payload) VALUES (?)").Bind(payload).Run();
                        return true;
                    });
            });
        }
        for (auto& thread : threads) thread.join();
        // The log file keeps the largest size it reached (it is truncated only at close).
        EXPECT_LT(std::filesystem::file_size(path.string() + "-wal"), 100U << 20);
        auto rows = db.Read([](Connection& c) {
            auto q = c.Prepare("SELECT COUNT(*) FROM t");
            return q.Step() ? q.Int(0) : 0;
        });
        EXPECT_EQ(rows, 48000);
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
}

}  // namespace
}  // namespace zk::server
