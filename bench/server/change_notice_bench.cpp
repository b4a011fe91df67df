// zk_server_change_notice_bench: how stale another server's in-memory copy is. Two servers' database sides
// on one durable PostgreSQL cluster: the first writes match-complete uploads as fast as its upload lanes
// take them (the load), and every 5 ms changes one probe player's trophies; the second hears the change
// notices as a server does (PgChangeFeed, applied by ChangeFollower to its leaderboards). Printed: the
// time from the probe's commit returning to the second server's board showing the new total, p50 / p99 /
// max, with the uploads per second beside it.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/mirror/change_follower.h"
#include "server/mirror/leaderboards.h"
#include "server/mirror/player_directory.h"
#include "server/storage/pg/pg_change_feed.h"
#include "server/storage/pg/pg_stores.h"
#include "tests/server/pg_cluster.h"

using Clock = std::chrono::steady_clock;
using namespace zk::server;
using zk::MatchResultDTO;

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int PLAYERS = 2000;
    constexpr int LOAD_THREADS = 64;
    auto dir = std::filesystem::temp_directory_path() / ("zk-notice-bench-" + std::to_string(getpid()));
    auto cluster = test::PgCluster::Start(dir, true);
    const std::string url = cluster->CreateDatabase();
    PgDatabase writer(url, 8, "writer");
    PgDatabase reader(url, 4, "reader");
    auto accounts = MakePgAccountStore(writer);
    auto matches = MakePgMatchStore(writer);
    std::vector<std::int64_t> keys;
    keys.reserve(PLAYERS + 1);
    for (int i = 0; i < PLAYERS + 1; ++i)
        keys.push_back(*accounts->Create(NewAccount{"p" + std::to_string(i), "h", "n", "de", 0, 0}));
    const std::int64_t probe = keys.back();

    // The second server's side: its board of the probe, fed by notices.
    Leaderboards boards;
    PlayerDirectory directory;
    GhostPool ghosts(16);
    auto readerMatches = MakePgMatchStore(reader);
    MirroredMatchStore mirrored(*readerMatches, ghosts);
    auto readerAccounts = MakePgAccountStore(reader);
    auto readerBoards = MakePgLeaderboardStore(reader);
    ChangeFollower follower(boards, directory, ghosts, mirrored, *readerAccounts, *readerBoards);
    follower.ReadEverything();
    std::mutex sentMutex;
    std::vector<Clock::time_point> committed(1000000);  // by the probe's trophy total
    std::vector<double> stale;
    std::atomic<int> want{0};
    PgChangeFeed feed(
        reader.Url(), "reader",
        [&](std::string_view items) {
            follower.Apply(items);
            const int target = want.load();
            if (target > 0 && boards.TrophyOf(probe) == target) {
                auto now = Clock::now();
                std::lock_guard lock(sentMutex);
                if (committed[static_cast<std::size_t>(target)] != Clock::time_point{}) {
                    stale.push_back(
                        std::chrono::duration<double, std::milli>(now - committed[static_cast<std::size_t>(target)])
                            .count());
                    want = 0;
                }
            }
        },
        [&] { follower.ReadEverything(); });
    feed.Start();

    std::atomic<bool> stop{false};
    std::atomic<long> uploads{0};
    std::vector<std::thread> load;
    load.reserve(LOAD_THREADS);
    for (int t = 0; t < LOAD_THREADS; ++t)
        load.emplace_back([&, t] {
            RaceStarts starts;
            std::uint64_t digest = static_cast<std::uint64_t>(t) << 40;
            for (int i = t; !stop; i = (i + LOAD_THREADS) % PLAYERS) {
                ResultToApply item;
                item.digest = ++digest;
                item.result.isCompleted = true;
                item.result.participants = 4;
                item.result.order = 1 + static_cast<int>(digest % 4);
                item.result.level = {1, 1};
                item.ghostVerdict = "not checked";
                ApplyResultsAndWait(
                    *matches, keys[static_cast<std::size_t>(i)], {item},
                    [](const MatchResultDTO& r, int trophy) {
                        return ResultEffect{trophy + 5 - r.order, 10, 0};
                    },
                    64, 0, starts);
                ++uploads;
            }
        });
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    const auto begun = Clock::now();
    for (int trophy = 1; Clock::now() < end; ++trophy) {
        writer.Write([&](PgTx& tx) {
            tx.Exec("UPDATE users SET trophy = $1 WHERE id = $2", trophy, probe);
            return true;
        });
        {
            std::lock_guard lock(sentMutex);
            committed[static_cast<std::size_t>(trophy)] = Clock::now();
        }
        want = trophy;
        // Heard before the commit's return was noted: counted from the return (0 ms).
        if (boards.TrophyOf(probe) == trophy) {
            std::lock_guard lock(sentMutex);
            if (want == trophy) {
                stale.push_back(0);
                want = 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - begun).count();
    stop = true;
    for (auto& t : load) t.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    feed.Stop();
    std::sort(stale.begin(), stale.end());
    auto at = [&](double q) {
        return stale.empty() ? 0.0 : stale[static_cast<std::size_t>(q * static_cast<double>(stale.size() - 1))];
    };
    std::printf(
        "change notice to another server's board: %zu probes under %.0f uploads/s (one row each): p50 %.2f ms  "
        "p99 %.2f ms  max %.2f ms\n",
        stale.size(), static_cast<double>(uploads.load()) / elapsed, at(0.5), at(0.99),
        stale.empty() ? 0.0 : stale.back());
    return 0;
}
