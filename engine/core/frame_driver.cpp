/*
 * Drives the engine frame by frame: with a test clock each frame follows the last without pacing,
 * otherwise the driver sleeps off what the frame left of its time slot.
 */
#include "engine/core/frame_driver.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"

namespace zk {

FrameDriver::FrameDriver(Engine& engine) : _engine(engine) {}

FrameDriver::FrameDriver(Engine& engine, TestClock& clock, Nanoseconds step)
    : _engine(engine), _testClock(&clock), _step(step) {}

void FrameDriver::Frame() {
    if (_testClock != nullptr) {
        if (_hold && _hold()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else {
            _testClock->Advance(_step);
        }
        _engine.RunFrame();
        return;
    }
    const Nanoseconds frameStart = _engine.GetClock().Now();
    _engine.RunFrame();
    // Checked before pacing, so that Run returns the exit code without a last sleep.
    if (_engine.HasQuit()) return;
    // Paused: poll gently for the resume instead of spinning.
    const int rate = _engine.ApplicationPaused() ? 10 : _engine.TargetFrameRate();
    if (rate <= 0) return;
    // At a rate of 60 this is 16,666,666 ns; a frame that took 5,000,000 ns then sleeps
    // 11,666,666.
    const Nanoseconds frameLength(1'000'000'000LL / rate);
    const Nanoseconds elapsed = _engine.GetClock().Now() - frameStart;
    if (elapsed < frameLength) _engine.GetClock().Sleep(frameLength - elapsed);
}

int FrameDriver::Run() {
    while (!_engine.HasQuit()) Frame();
    return _engine.ExitCode();
}

}  // namespace zk
