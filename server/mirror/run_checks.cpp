/*
 * Runs a bounded queue served by worker threads. Submit adds runs and wakes the workers; each
 * takes the oldest run, obtains its verdict and writes the outcome to the store without holding
 * the lock, then counts it. One mutex guards the queue, the busy count, the stop flag and the
 * statistics. The verdict function and the store can be called from several workers at once.
 */
#include "server/mirror/run_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace zk::server {

RunChecks::RunChecks(MatchStore& store, RunVerdictFn verdictOf, int threads, std::size_t capacity,
                     std::function<std::int64_t()> now)
    : _store(store),
      _verdictOf(std::move(verdictOf)),
      _capacity(std::max<std::size_t>(capacity, 1)),
      _now(std::move(now)) {
    _stats.capacity = _capacity;
    // Started last, because Work uses the other members at once; a count below 1 still gives one
    // worker.
    for (int i = 0; i < std::max(threads, 1); ++i) _workers.emplace_back([this] { Work(); });
}

RunChecks::~RunChecks() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock so that a worker about to sleep cannot miss it. Checks already
        // running finish before the join returns; the dropped ones are not added to the shed
        // count.
        _stopping = true;
        if (!_waiting.empty()) log::Info("run checks stopping dropped={}", _waiting.size());
        _waiting.clear();
    }
    _wake.notify_all();
    for (auto& worker : _workers) worker.join();
}

void RunChecks::Submit(std::vector<RunToCheck> runs) {
    if (runs.empty()) return;
    {
        std::lock_guard lock(_mutex);
        for (auto& run : runs) {
            // Tested for each run, so a large batch can push out its own first runs: 5 runs into
            // an empty queue of capacity 3 leave the last 3 and shed 2.
            if (_waiting.size() >= _capacity) {
                // The oldest waits longest for a worker that a flood keeps busy: drop it, keep the newest.
                _waiting.pop_front();
                ++_stats.shed;
            }
            _waiting.push_back(std::move(run));
        }
        _stats.mostWaiting = std::max(_stats.mostWaiting, _waiting.size());
    }
    _wake.notify_all();
}

void RunChecks::Drain() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough: a run being settled has already left it.
    _idle.wait(lock, [this] { return _waiting.empty() && _busy == 0; });
}

RunChecks::Stats RunChecks::Count() const {
    std::lock_guard lock(_mutex);
    Stats stats = _stats;
    stats.waiting = _waiting.size();
    return stats;
}

void RunChecks::Work() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_stopping) return;
        RunToCheck run = std::move(_waiting.front());
        _waiting.pop_front();
        // Raised under the same lock as the pop, or Drain could return while this run is still
        // unsettled.
        ++_busy;
        // Settle locks _mutex itself, so holding it here would deadlock.
        lock.unlock();
        Settle(run);
        lock.lock();
        --_busy;
        if (_waiting.empty() && _busy == 0) _idle.notify_all();
    }
}

void RunChecks::Settle(const RunToCheck& run) {
    RunCheckVerdict verdict;
    try {
        verdict = _verdictOf(run);
    } catch (const std::exception& e) {
        // An exception becomes a verdict, so the run is flagged and the worker lives on.
        verdict = {RunCheckVerdict::Outcome::CannotRace, std::string("cannot be raced: ") + e.what()};
    }
    try {
        if (verdict.outcome == RunCheckVerdict::Outcome::Same) {
            _store.StoreCheckedGhost(run.ghost, _now());
        } else {
            log::Warning("run flagged for review player={} level={} place={} time={} verdict=\"{}\"",
                         run.ghost.ghost.owner, run.ghost.levelId, run.place, run.raceTime, verdict.text);
            _store.FlagForReview(run, "re-simulation " + verdict.text);
        }
    } catch (const std::exception& e) {
        log::Error("run check not settled player={} level={} error=\"{}\"", run.ghost.ghost.owner, run.ghost.levelId,
                   e.what());
        std::lock_guard lock(_mutex);
        ++_stats.errors;
        // Leaves before the switch, so a run counts as an error or under its verdict, not both.
        return;
    }
    std::lock_guard lock(_mutex);
    switch (verdict.outcome) {
        case RunCheckVerdict::Outcome::Same:
            ++_stats.same;
            break;
        case RunCheckVerdict::Outcome::Differs:
            ++_stats.differs;
            break;
        case RunCheckVerdict::Outcome::CannotRace:
            ++_stats.cannotRace;
            break;
    }
}

std::string RunChecks::MetricsText() const {
    // One snapshot keeps the figures consistent with each other and frees the lock before
    // formatting.
    const Stats s = Count();
    std::string out;
    out +=
        "# HELP zipkart_run_checks_total Uploaded runs re-simulated, by verdict (shed: dropped unchecked).\n"
        "# TYPE zipkart_run_checks_total counter\n";
    out += fmt::format("zipkart_run_checks_total{{verdict=\"same\"}} {}\n", s.same);
    out += fmt::format("zipkart_run_checks_total{{verdict=\"differs\"}} {}\n", s.differs);
    out += fmt::format("zipkart_run_checks_total{{verdict=\"cannot_race\"}} {}\n", s.cannotRace);
    out += fmt::format("zipkart_run_checks_total{{verdict=\"shed\"}} {}\n", s.shed);
    out += fmt::format("zipkart_run_checks_total{{verdict=\"error\"}} {}\n", s.errors);
    auto gauge = [&out](const char* name, const char* help, std::size_t value) {
        out += fmt::format("# HELP {} {}\n# TYPE {} gauge\n{} {}\n", name, help, name, name, value);
    };
    gauge("zipkart_run_checks_waiting", "Runs waiting for their re-simulation.", s.waiting);
    gauge("zipkart_run_checks_most_waiting", "The most runs that have waited at once.", s.mostWaiting);
    gauge("zipkart_run_checks_capacity", "The most runs that may wait; older ones are shed beyond it.", s.capacity);
    return out;
}

}  // namespace zk::server
