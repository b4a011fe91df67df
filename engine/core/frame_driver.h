#pragma once
// Runs an engine's frames one of two ways: paced on the engine's own clock to its target frame rate (10
// frames per second while the application is paused), or back to back on a test clock that advances by a
// fixed amount before each frame (headless runs, tests, benchmarks). Engine::Run, the game, the
// development race and the frame benchmarks all drive frames through it.
//
// Main thread only. The engine (and the test clock) must outlive the driver.

#include <functional>

#include "engine/core/clock.h"
#include "engine/core/game_time.h"

namespace zk {

class Engine;

class FrameDriver {
  public:
    // Paced frames on the engine's clock.
    explicit FrameDriver(Engine& engine);
    // Fast frames: `clock` (the engine's) advances by `step` before each one.
    FrameDriver(Engine& engine, TestClock& clock, Nanoseconds step = Time::FIXED_DELTA);

    // Fast frames only: while `hold` answers true, frames run without the clock advancing (a short real
    // pause keeps them from spinning). The game holds time while a backend request is in flight.
    void HoldTimeWhile(std::function<bool()> hold) { _hold = std::move(hold); }

    // One frame; paced, it then waits out the rest of the frame's time unless the engine has quit.
    void Frame();
    // Frames until the engine quits; the exit code given to Engine::Quit.
    int Run();

  private:
    Engine& _engine;
    TestClock* _testClock = nullptr;
    Nanoseconds _step{0};
    std::function<bool()> _hold;
};

}  // namespace zk
