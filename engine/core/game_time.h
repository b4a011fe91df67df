#pragma once
// Frame timing as game code sees it. Owned by the Engine and updated at the start of every frame and
// around every fixed step; read it through GetEngine().GetTime().
//
// Game time is scaled by TimeScale() and clamped per frame (so a long hitch runs at most
// MaxFixedStepsPerFrame() fixed steps and game time stays in step with them); real time is neither.

#include <cstdint>

#include "engine/core/clock.h"

namespace zk {

class Time {
  public:
    // The fixed physics step: 0.02 s.
    static constexpr Nanoseconds FIXED_DELTA{20'000'000};
    static constexpr int DEFAULT_MAX_FIXED_STEPS_PER_FRAME = 10;

    explicit Time(const Clock& clock) : _clock(&clock), _start(clock.Now()) {}

    // Seconds of game time this frame (scaled, clamped); inside FixedUpdate the fixed delta.
    float DeltaTime() const { return _inFixedStep ? FixedDeltaTime() : static_cast<float>(_deltaGame * 1e-9); }
    // Real seconds since the previous frame began (not scaled, not clamped).
    float UnscaledDeltaTime() const { return static_cast<float>(_deltaReal * 1e-9); }
    float FixedDeltaTime() const { return static_cast<float>(NanosecondsToSeconds(FIXED_DELTA)); }
    // Game seconds since start at the beginning of this frame; inside FixedUpdate the time of that step.
    double GameTime() const { return NanosecondsToSeconds(GameTimeNs()); }
    // Real seconds since the engine started, read from the clock now (it moves within a frame on a RealClock).
    double RealTimeSinceStart() const { return NanosecondsToSeconds(RealTimeNs()); }
    // Frames begun since start; the first frame is 1.
    std::int64_t FrameCount() const { return _frameCount; }
    // Fixed steps run since start.
    std::int64_t FixedStepCount() const { return _fixedSteps; }
    bool InFixedStep() const { return _inFixedStep; }

    float TimeScale() const { return _timeScale; }
    // 1 is normal speed, 0 stops game time (and fixed steps). Negative values are taken as 0.
    // Takes effect from the next frame.
    void SetTimeScale(float scale) { _timeScale = scale > 0 ? scale : 0; }

    int MaxFixedStepsPerFrame() const { return _maxSteps; }
    // At least 1.
    void SetMaxFixedStepsPerFrame(int steps) { _maxSteps = steps < 1 ? 1 : steps; }

    // Exact times for schedulers (routines, tweens).
    Nanoseconds GameTimeNs() const { return _inFixedStep ? FIXED_DELTA * _fixedSteps : Nanoseconds(_gameTime); }
    Nanoseconds RealTimeNs() const { return _clock->Now() - _start; }
    // This frame's game and real deltas, exact (tweens accumulate these so durations end on the right frame).
    Nanoseconds DeltaTimeNs() const { return Nanoseconds(_deltaGame); }
    Nanoseconds UnscaledDeltaTimeNs() const { return Nanoseconds(_deltaReal); }
    // Real time at the start of this frame; routines and tweens on unscaled time use this.
    Nanoseconds FrameRealTimeNs() const { return Nanoseconds(_frameReal); }

  private:
    friend class Engine;

    const Clock* _clock;
    Nanoseconds _start;
    std::int64_t _deltaGame = 0;  // ns
    std::int64_t _deltaReal = 0;  // ns
    std::int64_t _gameTime = 0;   // ns
    std::int64_t _frameReal = 0;  // ns since start at frame begin
    std::int64_t _accumulator = 0;
    std::int64_t _frameCount = 0;
    std::int64_t _fixedSteps = 0;
    bool _inFixedStep = false;
    float _timeScale = 1;
    int _maxSteps = DEFAULT_MAX_FIXED_STEPS_PER_FRAME;
};

}  // namespace zk
