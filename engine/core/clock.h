#pragma once
// The engine's source of real time. Injectable so that tests and fast headless runs advance time by exact
// amounts instead of sleeping: everything timed in the engine reads time only through a Clock.
//
// Time is kept in whole nanoseconds so that the fixed-step accumulator is exact (0.02 s is 20,000,000 ns).

#include <chrono>
#include <cmath>
#include <cstdint>

namespace zk {

using Nanoseconds = std::chrono::nanoseconds;

inline Nanoseconds SecondsToNanoseconds(double seconds) {
    return Nanoseconds(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}
inline double NanosecondsToSeconds(Nanoseconds ns) {
    return static_cast<double>(ns.count()) * 1e-9;
}

class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic time since an arbitrary origin.
    virtual Nanoseconds Now() const = 0;
    // Lets `duration` pass (the engine's frame pacing). Non-positive durations return at once.
    virtual void Sleep(Nanoseconds duration) = 0;
};

// Wall time from std::chrono::steady_clock; Sleep really sleeps.
class RealClock final : public Clock {
  public:
    Nanoseconds Now() const override;
    void Sleep(Nanoseconds duration) override;
};

// Time that moves only when told: Advance() by tests, and Sleep() advances it by exactly the duration, so
// an engine pacing to a target frame rate on a TestClock runs frames of exactly 1/rate seconds, back to back.
class TestClock final : public Clock {
  public:
    explicit TestClock(Nanoseconds start = Nanoseconds(0)) : _now(start) {}
    Nanoseconds Now() const override { return _now; }
    void Sleep(Nanoseconds duration) override { Advance(duration); }
    // Negative durations are ignored: the clock is monotonic.
    void Advance(Nanoseconds duration) {
        if (duration.count() > 0) _now += duration;
    }
    void AdvanceSeconds(double seconds) { Advance(SecondsToNanoseconds(seconds)); }

  private:
    Nanoseconds _now;
};

}  // namespace zk
