#pragma once
// Routines: timed sequences written as C++20 coroutines and owned by a component.
//
//   Routine Countdown(Hud* hud) {            // a member function, or a free function taking values
//       co_await WaitSeconds(2.63);          // game seconds (scaled; stops when the time scale is 0)
//       co_await WaitSecondsRealtime(1);     // real seconds
//       co_await WaitUntil([hud] { return hud->Ready(); });
//       co_await NextFrame();
//       co_await Flash(hud);                 // a nested routine: continues when it ends
//   }
//   StartRoutine(Countdown(hud));            // inside a component
//
// A started routine runs at once up to its first co_await; afterwards it resumes in the frame's routine
// phase (after Update, see engine.cpp), never twice in one frame and never in the frame it suspended in.
// It ends, its frame destroyed, when it returns, when the owner is destroyed or its object deactivated,
// or on StopRoutine/StopAllRoutines. An exception escaping it is logged and ends it.
//
// Do not write routines as capturing lambdas: the captures live in the lambda object, not in the routine's
// frame, and are gone by the first resume. Pass what the routine needs as parameters (by value).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/clock.h"

namespace zk {

namespace internal {
struct RoutineRecord;
}

// What a suspended routine waits for; filled in by the awaitables below.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until, Nested };
    Kind kind = Kind::None;
    std::int64_t suspendedInFrame = 0;
    Nanoseconds until{0};
    std::function<bool()> condition;
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        internal::RoutineRecord* record = nullptr;         // the top-level routine this frame runs under
        std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one, if nested
        RoutineWait wait;
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    // Awaiting a routine runs it nested: the awaiting routine continues (in the same frame) when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() const& noexcept { return {_handle}; }
    NestedAwaiter operator co_await() const&& noexcept { return {_handle}; }

    // Gives up ownership of the frame (the scheduler takes it).
    Handle Release() { return std::exchange(_handle, {}); }

  private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

namespace internal {
// Records the wait on the awaiting routine's promise; the scheduler checks it every routine phase.
struct WaitAwaiter {
    explicit WaitAwaiter(RoutineWait::Kind kind, double waitSeconds = 0) : seconds(waitSeconds) { wait.kind = kind; }
    RoutineWait wait;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};
}  // namespace internal

// Resumes in the next frame's routine phase.
inline internal::WaitAwaiter NextFrame() {
    return internal::WaitAwaiter(RoutineWait::Kind::NextFrame);
}
// Resumes in the first routine phase whose game time is at least `seconds` after the time of the co_await.
inline internal::WaitAwaiter WaitSeconds(double seconds) {
    return internal::WaitAwaiter(RoutineWait::Kind::GameTime, seconds);
}
// Same on real time (not scaled, runs on while the game is stopped with time scale 0).
inline internal::WaitAwaiter WaitSecondsRealtime(double seconds) {
    return internal::WaitAwaiter(RoutineWait::Kind::RealTime, seconds);
}
// Resumes in the first routine phase (from the next frame on) in which `condition` returns true.
inline internal::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    internal::WaitAwaiter awaiter(RoutineWait::Kind::Until);
    awaiter.wait.condition = std::move(condition);
    return awaiter;
}

// Identifies a started routine for StopRoutine; 0 means none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace zk
