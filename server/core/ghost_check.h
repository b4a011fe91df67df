#pragma once
// Plausibility of an uploaded run before it may become anybody's ghost. The record must be read whole by the
// shared ghost-record reader (inputs alternating and ascending from a press, sample arrays of one length,
// fewer than 300 samples, values in range); its samples must fit its reported race time; and nothing in it
// may move faster than the fastest car. A run that fails is still a result; it is only never handed out.

#include <optional>
#include <string>
#include <string_view>

#include "common/ghost_record.h"

namespace zk::server {

// The boosted top speed of the best stat levels (units per second): the fastest any car is pushed.
double BoostedTopSpeed();
// The most speed a run may show: the boosted top speed times the factor that covers what downhills and
// accelerator pads add beyond the push. The race simulation (bench/server/car_speed_probe.cpp: every car
// on the best stat levels, every level, driven by the autopilot) peaks at 1.34 times it; the factor
// leaves room for drivers better than the autopilot.
inline constexpr double SPEED_BOUND_FACTOR = 1.75;
double DerivedMaxCarSpeed();

struct GhostLimits {
    // Units per second.
    double maxCarSpeed = DerivedMaxCarSpeed();
};

// The limits with a configured speed bound (units per second), or the derived one when it is 0 or less.
inline GhostLimits GhostLimitsFor(double configuredMaxSpeed) {
    GhostLimits limits;
    if (configuredMaxSpeed > 0) limits.maxCarSpeed = configuredMaxSpeed;
    return limits;
}

// The record when its text is plainly whole: one JSON object holding exactly carId and the seven arrays, once
// each, of integer literals that the shared reader takes whole (in range; inputs alternating and ascending
// from a press; sample arrays of one length, fewer than GHOST_MAX_SAMPLES). None for anything else, even
// what the shared reader might take: the caller then asks it (ReadGhostRecord), so this only ever saves
// time (about a tenth of the shared reader's on a 10 KB record) and never changes a verdict.
std::optional<RecordDTO> ReadWholeGhostRecord(std::string_view text);

// "ok", or the reason the run cannot be a ghost. `raceTime` is in hundredths of a second; `carId` the car
// the result names.
std::string CheckGhost(std::string_view recordText, int raceTime, int carId, const GhostLimits& limits);

// The race time (hundredths) a run with `samples` samples most likely had: the middle of its last second.
int TypicalRaceTime(int samples);

}  // namespace zk::server
