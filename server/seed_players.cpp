/*
 * Creates numbered accounts in batches and gives some of the new ones a ghost read from disk.
 * CreateSeedPlayers takes a trophy total for each number from SeedTrophies, writes a batch with
 * CreateMany, and hands the resulting keys to GhostSeeder. That class bounds the uploads in
 * flight, and its mutex guards their count, the stored total and the first error. Finish has to
 * come last, as it waits for the uploads and reports what they did.
 */
#include "server/seed_players.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "common/ghost_record.h"
#include "server/core/ghost_check.h"
#include "server/core/result_history.h"
#include "server/protocol/password_hash.h"

namespace zk::server {
namespace {

constexpr std::size_t BATCH = 10000;
// Uploads queued at once while seeding ghosts: enough to fill the writer's group commits.
constexpr int GHOSTS_IN_FLIGHT = 512;

struct Run {
    int levelId = 0;
    std::string record;
    int carId = 0;
    int time = 0;
};

// The plausible runs of `dir` (level<id>/*.json), in name order.
std::vector<Run> ReadRuns(const std::filesystem::path& dir, const ServerSettings& settings) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& levelDir : std::filesystem::directory_iterator(dir, ec))
        for (const auto& file : std::filesystem::directory_iterator(levelDir.path(), ec))
            if (file.path().extension() == ".json") files.push_back(file.path());
    // Directory iteration has no fixed order; sorting makes the runs go to the same players each
    // time.
    std::sort(files.begin(), files.end());
    std::vector<Run> runs;
    for (const auto& path : files) {
        const std::string folder = path.parent_path().filename().string();
        if (folder.rfind("level", 0) != 0) continue;
        int levelId = std::atoi(folder.c_str() + 5);
        if (levelId < 1 || folder.find('_') != std::string::npos) continue;  // version 1 levels only
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string record = text.str();
        while (!record.empty() && std::isspace(static_cast<unsigned char>(record.back()))) record.pop_back();
        auto read = ReadGhostRecord(record).record;
        int time = TypicalRaceTime(GhostSampleCount(read));
        if (CheckGhost(record, time, read.carId, GhostLimitsFor(settings.match.maxCarSpeed)) != "ok") continue;
        runs.push_back(Run{levelId, std::move(record), read.carId, time});
    }
    return runs;
}

// Stores each player's run as their ghost, through the one write path of results, keeping their totals.
class GhostSeeder {
  public:
    explicit GhostSeeder(MatchStore& matches) : _matches(matches) {}

    void Add(std::int64_t key, const Run& run) {
        {
            // The slot is taken before the upload and given back in `done`. The inner scope
            // releases `_mutex` first, because `done` locks it too and would otherwise block if it
            // ran on this same thread.
            std::unique_lock lock(_mutex);
            _room.wait(lock, [&] { return _inFlight < GHOSTS_IN_FLIGHT; });
            ++_inFlight;
        }
        MatchResultDTO r;
        r.time = run.time;
        r.order = 2;
        r.record = run.record;
        r.carId = run.carId;
        r.level = LevelDTO{run.levelId, 1};
        r.isCompleted = true;
        r.participants = 4;
        auto results = std::make_shared<std::vector<ResultToApply>>();
        results->push_back(ResultToApply{ResultDigest(r), r, "ok"});
        // A seeded total stays as drawn: the race pays nothing and moves nothing.
        auto effect = [](const MatchResultDTO&, int trophy) { return ResultEffect{trophy, 0, 0}; };
        // Captures `this`, so the seeder must outlive its uploads; Finish sees to that by waiting
        // for the count to reach 0. Of several errors the first is kept.
        auto done = [this](const PlayerTotals& totals, const std::exception_ptr& error) {
            std::lock_guard lock(_mutex);
            if (!error) _stored += static_cast<int>(totals.ghosts.size());
            if (error && !_error) _error = error;
            --_inFlight;
            // Add and Finish wait on the same condition for different counts, so waking just one
            // thread could pick a waiter that cannot go on yet.
            _room.notify_all();
        };
        if (_matches.ApplyResultsWaits()) {
            // The store works on the caller's thread: spread the uploads over a few of them.
            std::lock_guard lock(_threadsMutex);
            _threads.emplace_back([this, key, results, effect, done] {
                _matches.ApplyResults(key, results, effect, 1, 0, {}, _starts, {}, done);
            });
            // The sixteenth thread makes Add wait for the whole group. Holding `_threadsMutex`
            // while joining does not block `done`, which takes `_mutex` instead.
            if (_threads.size() >= 16) JoinThreads();
        } else {
            _matches.ApplyResults(key, results, effect, 1, 0, {}, _starts, {}, done);
        }
    }

    // Waits for every upload; the number of ghosts stored. Rethrows the first error.
    int Finish() {
        {
            // Joining ends the uploads that were given a thread; the wait after it covers those a
            // store completes later by itself.
            std::lock_guard lock(_threadsMutex);
            JoinThreads();
        }
        std::unique_lock lock(_mutex);
        _room.wait(lock, [&] { return _inFlight == 0; });
        if (_error) std::rethrow_exception(_error);
        return _stored;
    }

  private:
    void JoinThreads() {
        for (auto& thread : _threads) thread.join();
        _threads.clear();
    }

    MatchStore& _matches;
    RaceStarts _starts;
    std::mutex _mutex;
    std::condition_variable _room;
    int _inFlight = 0;
    int _stored = 0;
    std::exception_ptr _error;
    std::mutex _threadsMutex;
    std::vector<std::thread> _threads;
};

}  // namespace

std::function<int(int n)> SeedTrophies(const SeedPlayersOptions& options) {
    // The generator lives in the returned function and advances with each population draw, so
    // skipping or repeating a call shifts the totals that follow. Step mode depends on n alone:
    // with a top of 5000 and a step of 10, player 4 gets 4970.
    return [options, random = std::mt19937_64(2325)](int n) mutable {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        if (!options.population) return std::max(0, options.topTrophy - (n - 1) * options.step);
        if (unit(random) < options.zeroShare) return 0;
        // `unit` draws from [0, 1), so subtracting from 1 keeps the logarithm away from 0. A draw
        // of 0.5 with mean 400 gives about 277, rounded to 280. The cap comes after the rounding,
        // so a capped total need not be a multiple of ten.
        double drawn = -std::log(1.0 - unit(random)) * options.meanTrophy;
        return std::min(options.topTrophy, 10 * static_cast<int>(std::lround(drawn / 10.0)));
    };
}

SeedPlayersReport CreateSeedPlayers(AccountStore& accounts, MatchStore& matches, const ServerSettings& settings,
                                    const SeedPlayersOptions& options, std::int64_t now) {
    std::string nickname = options.prefix;
    if (!nickname.empty()) nickname[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(nickname[0])));
    // One hash for them all: a seeded board's logins need no salt of their own.
    std::string passwordHash = "-";  // not a password hash of any password: no login can match it
    if (!options.password.empty())
        passwordHash = HashPassword(options.password, settings.passwordHashIterations).value_or(passwordHash);
    std::vector<Run> runs;
    if (options.ghostEvery > 0) runs = ReadRuns(options.ghostDir, settings);
    auto trophyOf = SeedTrophies(options);
    SeedPlayersReport report;
    GhostSeeder ghosts(matches);
    std::size_t nextRun = 0;
    std::vector<NewAccount> batch;
    for (int first = 1; first <= options.count; first += static_cast<int>(BATCH)) {
        batch.clear();
        // A count of 25000 gives the ranges 1 to 10000, 10001 to 20000 and 20001 to 25000.
        const int last = std::min(options.count, first + static_cast<int>(BATCH) - 1);
        for (int n = first; n <= last; ++n) {
            NewAccount account;
            account.userId = "seed-" + options.prefix + "-" + std::to_string(n);
            account.passwordHash = passwordHash;
            account.nickname = nickname + std::to_string(n);
            account.country = options.country;
            // Drawn before it is known whether the account exists, so skipped players still use up
            // their draws and the later ones keep the same totals on a second run.
            account.trophy = trophyOf(n);
            account.now = now;
            batch.push_back(std::move(account));
        }
        auto keys = accounts.CreateMany(batch);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // keys[i] belongs to batch[i]; an empty one means no account was made, so it is not
            // counted and gets no ghost.
            if (!keys[i]) continue;
            ++report.added;
            const int n = first + static_cast<int>(i);
            // `runs` can hold something only when ghostEvery is above 0, so the remainder never
            // divides by 0. nextRun advances per ghost handed out, not per player, and wraps round
            // the list.
            if (!runs.empty() && n % options.ghostEvery == 0) ghosts.Add(*keys[i], runs[nextRun++ % runs.size()]);
        }
    }
    report.ghosts = ghosts.Finish();
    return report;
}

}  // namespace zk::server
