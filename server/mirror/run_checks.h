#pragma once
// Re-simulation of uploaded runs, off the request path. Once an upload is committed (and answered), each of
// its plausible runs waits here for a worker that races it again from its inputs (the verdict function,
// game/race/resimulation.h). A run that comes out the same is stored as the player's ghost and handed out;
// one that does not never becomes a ghost: it is counted, logged and its result flagged for review (its
// stored verdict says why). See server/README.md.
//
// Bounded: with more than `capacity` checks waiting, the oldest waiting one is shed (counted; its run does
// not become a ghost either, since the server keeps no unchecked ghost), so a flood of uploads costs at most
// `capacity` records of memory. Checks still waiting when the server stops are dropped the same way.
//
// Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/match_store.h"

namespace zk::server {

struct RunCheckVerdict {
    enum class Outcome { Same, Differs, CannotRace };
    Outcome outcome = Outcome::CannotRace;
    std::string text;  // for the log and the flagged result, e.g. "differs from step 350: posY by 212"
};
using RunVerdictFn = std::function<RunCheckVerdict(const RunToCheck&)>;

class RunChecks {
  public:
    // `store` keeps the checked ghosts and the flags; `now` stamps the stored ghosts. Starts `threads` workers.
    RunChecks(MatchStore& store, RunVerdictFn verdictOf, int threads, std::size_t capacity,
              std::function<std::int64_t()> now);
    ~RunChecks();
    RunChecks(const RunChecks&) = delete;
    RunChecks& operator=(const RunChecks&) = delete;

    // Queues the runs; never waits for a worker.
    void Submit(std::vector<RunToCheck> runs);
    // Returns when no check waits and no worker is busy (tools, tests, benchmarks).
    void Drain();

    struct Stats {
        std::uint64_t same = 0;        // stored as ghosts
        std::uint64_t differs = 0;     // flagged: did not reproduce its samples
        std::uint64_t cannotRace = 0;  // flagged: unknown level or car, a malformed record
        std::uint64_t shed = 0;        // dropped unchecked from a full queue
        std::uint64_t errors = 0;      // the store failed while settling a check
        std::size_t waiting = 0;
        std::size_t mostWaiting = 0;  // the longest the queue has been
        std::size_t capacity = 0;
    };
    Stats Count() const;
    // Prometheus text of Count().
    std::string MetricsText() const;

  private:
    void Work();
    void Settle(const RunToCheck& run);

    MatchStore& _store;
    RunVerdictFn _verdictOf;
    std::size_t _capacity;
    std::function<std::int64_t()> _now;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<RunToCheck> _waiting;
    int _busy = 0;
    bool _stopping = false;
    Stats _stats;
    std::vector<std::thread> _workers;
};

}  // namespace zk::server
