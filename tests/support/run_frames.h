#pragma once
// Drives an engine on a test clock while real sockets do their work: frames of 0.02 s of test-clock time,
// each followed by a short real pause, until `done` holds or `giveUp` of real time has passed.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace zk::testing_support {

inline bool RunFramesUntil(Engine& engine, TestClock& clock, const std::function<bool()>& done,
                           std::chrono::seconds giveUp) {
    auto deadline = std::chrono::steady_clock::now() + giveUp;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace zk::testing_support
