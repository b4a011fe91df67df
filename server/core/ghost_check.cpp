#include "server/core/ghost_check.h"

#include <algorithm>
#include <cmath>

#include "common/ghost_record.h"
#include "game/config/default_game_config.h"

namespace zk::server {

namespace {
constexpr int STEPS_PER_SECOND = 50;
}  // namespace

double BoostedTopSpeed() {
    const auto& speeds = DefaultSpeedLevels();
    const auto& boosts = DefaultBoostForceLevels();
    return static_cast<double>(*std::max_element(speeds.begin(), speeds.end())) *
           static_cast<double>(*std::max_element(boosts.begin(), boosts.end()));
}

double DerivedMaxCarSpeed() {
    return BoostedTopSpeed() * SPEED_BOUND_FACTOR;
}

int TypicalRaceTime(int samples) {
    return (samples * GHOST_SAMPLE_STEPS + GHOST_SAMPLE_STEPS / 2) * 100 / STEPS_PER_SECOND;
}

std::string CheckGhost(std::string_view recordText, int raceTime, int carId, const GhostLimits& limits) {
    if (recordText.empty()) return "empty record";
    auto read = ReadGhostRecord(recordText);
    if (!read.Clean()) return read.problems.front();
    const RecordDTO& run = read.record;
    auto samples = static_cast<long long>(run.posX.size());
    if (samples == 0) return "no samples";
    if (run.carId != carId) return "record car differs from the result's car";

    // The finish step follows from the race time (hundredths of a second; a step is two hundredths). A
    // step's sample is taken before its finish contact, so a finish at step s leaves s / 50 samples; one
    // sample of slack either way covers the rounding of the time.
    if (raceTime <= 0) return "race time not positive";
    long long finishStep = static_cast<long long>(raceTime) * STEPS_PER_SECOND / 100;
    long long expected = finishStep / GHOST_SAMPLE_STEPS;
    if (samples < expected - 1 || samples > expected + 1) return "race time does not fit the samples";
    long long lastInput = 0;
    if (!run.df.empty()) lastInput = run.df.back();
    if (!run.uf.empty()) lastInput = std::max<long long>(lastInput, run.uf.back());
    if (lastInput > finishStep + GHOST_SAMPLE_STEPS) return "input after the finish";

    // Neither the recorded velocity nor the progress between consecutive samples (one second apart) may
    // exceed the fastest car. Only forward progress counts: a respawn puts the car back at its last
    // checkpoint, behind it and often above or below, which is a long jump but never a gain.
    double limit = limits.maxCarSpeed * GHOST_POSITION_SCALE;
    for (std::size_t i = 0; i < run.posX.size(); ++i) {
        if (std::hypot(static_cast<double>(run.velX[i]), static_cast<double>(run.velY[i])) > limit)
            return "faster than any car";
        if (i > 0) {
            double dx = static_cast<double>(run.posX[i]) - run.posX[i - 1];
            if (dx > limit * GHOST_SAMPLE_STEPS / STEPS_PER_SECOND) return "faster than any car";
        }
    }
    return "ok";
}

}  // namespace zk::server
