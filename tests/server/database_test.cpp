// The write path under concurrency: writes committed together still keep, undo and report each one alone.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "server/storage/database.h"
#include "server/storage/migrations.h"

namespace zk::server {
namespace {

TEST(DatabaseTest, ConcurrentWritesKeepUndoAndReportEachChangeAlone) {
    auto path =
        std::filesystem::temp_directory_path() / ("zk-db-test-" + std::to_string(std::random_device{}()) + ".db");
    {
        Database db(path.string(), 4, "NORMAL");
        EXPECT_EQ(db.SchemaVersion(), LatestSchemaVersion());
        db.Write([](Connection& c) {
            c.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
            return true;
        });
        std::atomic<int> thrown{0}, kept{0}, refused{0};
        std::mutex orderMutex;
        std::vector<int> commitOrder;
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    int n = t * 1000 + i;
                    try {
                        bool ok = db.Write(
                            [n](Connection& c) {
                                c.Prepare("INSERT INTO t (n) VALUES (?)").Bind(n).Run();
                                if (n % 5 == 0) throw DbError("refused by the test");
                                return n % 7 != 0;
                            },
                            [&, n] {
                                std::lock_guard lock(orderMutex);
                                commitOrder.push_back(n);
                            });
                        (ok ? kept : refused)++;
                    } catch (const DbError&) {
                        ++thrown;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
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

// Under writes that never pause, a checkpoint that only copies beside the writer never catches up, and a
// log that is never started over grows with every write (here to almost 200 MB).
TEST(DatabaseTest, TheWriteAheadLogStaysBoundedUnderSteadyWrites) {
    auto path =
        std::filesystem::temp_directory_path() / ("zk-db-wal-test-" + std::to_string(std::random_device{}()) + ".db");
    {
        Database db(path.string(), 4, "NORMAL");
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
