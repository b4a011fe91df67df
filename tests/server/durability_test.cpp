// What "saved" means. A killed server loses no result it answered: the real zipkart-server runs as its own
// process; clients upload at once (so that their writes are committed together) and the process is killed
// with SIGKILL while uploads are still arriving. Every upload that was answered must be in the database
// afterwards. And a power cut loses none either: every commit's write-ahead log is synced before its
// answer is made (see SyncPerCommitTest for the method, and why no real power cut is simulated).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "common/hash_string_helper.h"
#include "server/settings.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

// POSIX leaves this declaration to the program. It is handed to the spawned server, which so
// inherits the environment of the test.
extern char** environ;

namespace zk::server::test {
namespace {

// The port the server logged when it began listening; 0 when it did not within a few seconds.
std::uint16_t WaitForPort(const std::filesystem::path& output) {
    // The settings ask for port 0, so the system picks a free port and the log is where the test
    // learns which one.
    const std::string marker = "listening address=127.0.0.1:";
    // At most 500 tries with 20 ms between them, about ten seconds in all.
    for (int i = 0; i < 500; ++i) {
        // The file is opened afresh on each try because the server is still writing it. One that
        // does not exist yet reads as empty text and simply leads to the next try.
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        auto at = text.str().find(marker);
        if (at != std::string::npos)
            return static_cast<std::uint16_t>(std::stoi(text.str().substr(at + marker.size())));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

TEST(DurabilityTest, AKilledServerLosesNoAnsweredResult) {
    auto dir = std::filesystem::temp_directory_path() / ("zk-durability-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"listen": "127.0.0.1:0", "db": "sqlite:)"
                                         << (dir / "server.db").string() << R"(", "dataDir": ")" << dir.string()
                                         << R"(", "seedGhostDir": "", "geo": {"listen": ""}, "threads": 2,
                                            "workerThreads": 8, "passwordHashIterations": 10})";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    std::string output = (dir / "output.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::string settingsArg = (dir / "settings.json").string();
    char* argv[] = {const_cast<char*>(ZK_SERVER_BINARY), const_cast<char*>("--settings"), settingsArg.data(), nullptr};
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, ZK_SERVER_BINARY, &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    std::uint16_t port = WaitForPort(output);
    if (port == 0) kill(server, SIGKILL);
    ASSERT_NE(port, 0) << "the server did not start";

    const std::string pepper = ServerSettings{}.pepper;
    constexpr int PLAYERS = 8;
    std::vector<Player> players;
    for (int i = 0; i < PLAYERS; ++i) {
        RegisterResponseDTO registered;
        ASSERT_TRUE(FromJson(Send(port, "POST", "/dune/register", "").body, registered));
        LoginResponseDTO login;
        ASSERT_TRUE(FromJson(
            Send(port, "POST", "/dune/login", ToJson(LoginRequestDTO{registered.id, registered.password, 29, false}))
                .body,
            login));
        players.push_back(Player{registered.id, registered.password, login.jwt});
    }

    std::atomic<int> answeredTotal{0};
    std::vector<int> answered(PLAYERS, 0);
    std::vector<std::thread> clients;
    for (int p = 0; p < PLAYERS; ++p) {
        clients.emplace_back([&, p] {
            for (int k = 0; k < 200; ++k) {
                MatchCompleteRequestDTO request;
                request.result.push_back(CompletedRace(1 + k % 4, 4, 1 + k / 100, 10 + k % 100));
                request.salt = std::to_string(k + 1);
                request.jwt = players[static_cast<std::size_t>(p)].jwt;
                std::string body = ToJson(request);
                auto answer = Send(
                    port, "POST", "/dune/match-complete", body,
                    {{"hash",
                      HashStringHelper::Digest(pepper, request.salt + players[static_cast<std::size_t>(p)].id, body)}});
                if (answer.status != 200) return;  // the server is gone
                ++answered[static_cast<std::size_t>(p)];
                ++answeredTotal;
            }
        });
    }
    while (answeredTotal.load() < 300) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(server, SIGKILL);
    for (auto& client : clients) client.join();
    int status = 0;
    waitpid(server, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteDatabase db((dir / "server.db").string(), 1, "NORMAL");
    for (int p = 0; p < PLAYERS; ++p) {
        auto stored = db.Read([&](Connection& c) {
            auto q =
                c.Prepare("SELECT COUNT(*) FROM match_results m JOIN users u ON u.id = m.user WHERE u.user_id = ?");
            q.Bind(players[static_cast<std::size_t>(p)].id);
            return q.Step() ? static_cast<int>(q.Int(0)) : -1;
        });
        // An upload applied just before the kill may have lost its answer: stored can be one more per client.
        EXPECT_GE(stored, answered[static_cast<std::size_t>(p)]) << "player " << p;
        EXPECT_LE(stored, answered[static_cast<std::size_t>(p)] + 1) << "player " << p;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A power cut keeps what the disk was told to keep: a commit survives when the write-ahead log's pages of it
// were synced. Dropping unsynced writes for real (a loop device and a forced unmount, dm-flakey) needs root,
// which CI does not have, and an LD_PRELOAD that discards writes would test the shim rather than SQLite.
// Instead SQLite's own file layer is interposed: a VFS that forwards every call to the default one and
// counts the writes to the "-wal" file and the writes covered by its last xSync. Right after each group
// commit (afterCommit) the probe notes how many log writes there were; when the write's outcome is told
// (the waiting form that balance changes use returns, `done` of the asynchronous one of match-complete runs)
// every one of those must be covered by a sync, although later batches may be writing meanwhile. The same
// probe under "NORMAL" sees unsynced writes, so it is able to fail.
struct SyncCounter {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    std::atomic<long> logWrites{0};
    std::atomic<long> syncedLogWrites{0};
    std::atomic<bool> failLogSyncs{false};  // the disk refuses to sync the log
};
SyncCounter counter;

struct CountedFile {
    sqlite3_file base;
    bool log;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
CountedFile* Counted(sqlite3_file* f) {
    return reinterpret_cast<CountedFile*>(f);
}

int CountedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = Counted(file);
    f->base.pMethods = nullptr;
    int rc = counter.real->xOpen(counter.real, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) return rc;
    std::size_t length = name ? std::strlen(name) : 0;
    f->log = length >= 4 && std::strcmp(name + length - 4, "-wal") == 0;
    // The default VFS's methods, but writes and syncs counted first.
    static std::once_flag made;  // connections open their logs on their own threads
    std::call_once(made, [f] {
        counter.methods = *f->real()->pMethods;
        counter.methods.xClose = [](sqlite3_file* x) {
            return Counted(x)->real()->pMethods->xClose(Counted(x)->real());
        };
        counter.methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
            return Counted(x)->real()->pMethods->xRead(Counted(x)->real(), b, n, o);
        };
        counter.methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
            if (Counted(x)->log) counter.logWrites.fetch_add(1);
            return Counted(x)->real()->pMethods->xWrite(Counted(x)->real(), b, n, o);
        };
        counter.methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
            return Counted(x)->real()->pMethods->xTruncate(Counted(x)->real(), size);
        };
        counter.methods.xSync = [](sqlite3_file* x, int how) {
            if (Counted(x)->log && counter.failLogSyncs.load()) return SQLITE_IOERR_FSYNC;
            long written = counter.logWrites.load();
            int synced = Counted(x)->real()->pMethods->xSync(Counted(x)->real(), how);
            if (Counted(x)->log && synced == SQLITE_OK) {
                long covered = counter.syncedLogWrites.load();
                while (covered < written && !counter.syncedLogWrites.compare_exchange_weak(covered, written)) {
                }
            }
            return synced;
        };
        counter.methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) {
            return Counted(x)->real()->pMethods->xFileSize(Counted(x)->real(), size);
        };
        counter.methods.xLock = [](sqlite3_file* x, int l) {
            return Counted(x)->real()->pMethods->xLock(Counted(x)->real(), l);
        };
        counter.methods.xUnlock = [](sqlite3_file* x, int l) {
            return Counted(x)->real()->pMethods->xUnlock(Counted(x)->real(), l);
        };
        counter.methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
            return Counted(x)->real()->pMethods->xCheckReservedLock(Counted(x)->real(), out);
        };
        counter.methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
            return Counted(x)->real()->pMethods->xFileControl(Counted(x)->real(), op, arg);
        };
        counter.methods.xSectorSize = [](sqlite3_file* x) {
            return Counted(x)->real()->pMethods->xSectorSize(Counted(x)->real());
        };
        counter.methods.xDeviceCharacteristics = [](sqlite3_file* x) {
            return Counted(x)->real()->pMethods->xDeviceCharacteristics(Counted(x)->real());
        };
        counter.methods.xShmMap = [](sqlite3_file* x, int page, int size, int extend, void volatile** out) {
            return Counted(x)->real()->pMethods->xShmMap(Counted(x)->real(), page, size, extend, out);
        };
        counter.methods.xShmLock = [](sqlite3_file* x, int offset, int n, int how) {
            return Counted(x)->real()->pMethods->xShmLock(Counted(x)->real(), offset, n, how);
        };
        counter.methods.xShmBarrier = [](sqlite3_file* x) {
            Counted(x)->real()->pMethods->xShmBarrier(Counted(x)->real());
        };
        counter.methods.xShmUnmap = [](sqlite3_file* x, int drop) {
            return Counted(x)->real()->pMethods->xShmUnmap(Counted(x)->real(), drop);
        };
        counter.methods.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** out) {
            return Counted(x)->real()->pMethods->xFetch(Counted(x)->real(), o, n, out);
        };
        counter.methods.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
            return Counted(x)->real()->pMethods->xUnfetch(Counted(x)->real(), o, p);
        };
    });
    f->base.pMethods = &counter.methods;
    return rc;
}

// Makes the counting VFS the default while it lives (before any connection of the test opens).
struct CountingVfs {
    CountingVfs() {
        counter.real = sqlite3_vfs_find(nullptr);
        counter.vfs = *counter.real;
        counter.vfs.zName = "zk-sync-counter";
        counter.vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + counter.real->szOsFile;
        counter.vfs.xOpen = CountedOpen;
        sqlite3_vfs_register(&counter.vfs, 1);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&counter.vfs);
        sqlite3_vfs_register(counter.real, 1);
    }
};

struct Told {
    long unsynced;  // log writes up to the write's commit not yet synced when its outcome was told
};

// Writes from several threads at once (so that they share group commits), half through the waiting form,
// half through the asynchronous one; what each outcome saw of the log when it was told.
std::vector<Told> WriteAndWatch(const std::string& synchronous) {
    auto dir = std::filesystem::temp_directory_path() / ("zk-sync-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::vector<Told> told;
    std::mutex toldMutex;
    auto note = [&](long committed) {
        std::lock_guard lock(toldMutex);
        told.push_back(Told{std::max(0L, committed - counter.syncedLogWrites.load())});
    };
    {
        CountingVfs vfs;
        SqliteDatabase db((dir / "server.db").string(), 2, synchronous);
        db.Write([](Connection& c) {
            c.Exec("CREATE TABLE saved (id INTEGER PRIMARY KEY, body BLOB)");
            return true;
        });
        auto insert = [](Connection& c) {
            auto q = c.Prepare("INSERT INTO saved (body) VALUES (?)");
            q.Bind(std::string(1300, 'r'));  // about one uploaded run
            q.Run();
            return true;
        };
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t) {
            writers.emplace_back([&, t] {
                for (int k = 0; k < 50; ++k) {
                    long committed = 0;
                    auto atCommit = [&committed] { committed = counter.logWrites.load(); };
                    if (t % 2 == 0) {
                        db.Write(insert, atCommit);
                        note(committed);
                    } else {
                        std::promise<void> answered;
                        db.WriteAsync(insert, atCommit, [&](bool, const std::exception_ptr&) {
                            note(committed);
                            answered.set_value();
                        });
                        answered.get_future().wait();
                    }
                }
            });
        }
        for (auto& w : writers) w.join();
        db.Flush();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return told;
}

TEST(SyncPerCommitTest, EveryCommitIsSyncedBeforeItsOutcomeIsToldByDefault) {
    const std::string byDefault = ServerSettings{}.dbSynchronous;
    auto told = WriteAndWatch(byDefault);
    ASSERT_EQ(told.size(), 400U);
    for (const auto& t : told) ASSERT_EQ(t.unsynced, 0) << "a write was told before its log was synced";

    auto normal = WriteAndWatch("NORMAL");
    ASSERT_EQ(normal.size(), 400U);
    EXPECT_TRUE(std::any_of(normal.begin(), normal.end(), [](const Told& t) { return t.unsynced > 0; }))
        << "the probe must see what NORMAL leaves unsynced";
}

// A commit whose log cannot be synced may not be on the disk: its writes are told they failed, through the
// waiting form and the asynchronous one alike, never that they were saved.
TEST(SyncPerCommitTest, AWriteWhoseLogSyncFailsIsToldItFailed) {
    auto dir = std::filesystem::temp_directory_path() / ("zk-sync-fail-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        CountingVfs vfs;
        SqliteDatabase db((dir / "server.db").string(), 1, ServerSettings{}.dbSynchronous);
        auto insert = [](Connection& c) {
            c.Exec("CREATE TABLE IF NOT EXISTS saved (id INTEGER PRIMARY KEY)");
            c.Exec("INSERT INTO saved DEFAULT VALUES");
            return true;
        };
        ASSERT_TRUE(db.Write(insert));
        counter.failLogSyncs = true;
        EXPECT_THROW(db.Write(insert), DbError);
        std::promise<std::pair<bool, bool>> told;  // kept, failed
        db.WriteAsync(insert, {}, [&](bool kept, const std::exception_ptr& error) {
            told.set_value({kept, error != nullptr});
        });
        EXPECT_EQ(told.get_future().get(), std::make_pair(false, true));
        counter.failLogSyncs = false;
        EXPECT_TRUE(db.Write(insert));
        db.Flush();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace zk::server::test
