#pragma once
// Plausibility of an uploaded run before it may become anybody's ghost. The record must be read whole by the
// shared ghost-record reader (inputs alternating and ascending from a press, sample arrays of one length,
// fewer than 300 samples, values in range); its samples must fit its reported race time; and nothing in it
// may move faster than the fastest car. A run that fails is still a result; it is only never handed out.

#include <string>
#include <string_view>

namespace zk::server {

struct GhostLimits {
    // Units per second.
    double maxCarSpeed = 60.0;
};

// "ok", or the reason the run cannot be a ghost. `raceTime` is in hundredths of a second; `carId` the car
// the result names.
std::string CheckGhost(std::string_view recordText, int raceTime, int carId, const GhostLimits& limits);

// The race time (hundredths) a run with `samples` samples most likely had: the middle of its last second.
int TypicalRaceTime(int samples);

}  // namespace zk::server
