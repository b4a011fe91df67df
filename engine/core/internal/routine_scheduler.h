#pragma once
// Internal: keeps the started routines of one engine and resumes them in the routine phase.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace zk {
class Component;
class Time;
}  // namespace zk

namespace zk::internal {

class RoutineScheduler;

struct RoutineRecord {
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine being awaited; its promise holds the wait
    bool running = false;
    bool stopRequested = false;  // stopped while running: ends when it next suspends
    bool failed = false;
    bool finished = false;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : _time(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes the routine and runs it up to its first suspension.
    RoutineId Start(const Component& owner, Routine routine);
    // Stopping a routine that is running right now (it stopped itself) takes effect at its next suspension.
    void Stop(const Component& owner, RoutineId id);
    void StopAllOf(const Component& owner);
    // Ends every routine that is not running (engine shutdown).
    void StopAll();
    // The routine phase: resumes every routine whose wait is over (not those of components being destroyed).
    void Tick();
    std::size_t ActiveCount() const;
    const Time& GetTime() const { return *_time; }

  private:
    bool Ready(RoutineRecord& record);
    void Resume(RoutineRecord& record);
    void End(RoutineRecord& record);

    const Time* _time;
    std::vector<std::unique_ptr<RoutineRecord>> _records;
    std::uint64_t _nextId = 1;
};

}  // namespace zk::internal
