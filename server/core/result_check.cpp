#include "server/core/result_check.h"

#include <algorithm>

namespace zk::server {
namespace {

bool IsKnownCar(const GameConfigDTO& config, int carId) {
    return std::any_of(config.carConfigs.begin(), config.carConfigs.end(),
                       [carId](const CarConfigDTO& car) { return car.id == carId; });
}

}  // namespace

std::string ResultProblem(const MatchResultDTO& r, const ResultLimits& limits) {
    const bool tutorial = r.level.id == 0 && r.isCompleted;
    if (tutorial ? r.participants != 1 : r.participants != 2 && r.participants != 4 && r.participants != 8)
        return "participants not a count the game plays";
    if (r.order < 1 || r.order > r.participants) return "place outside 1..participants";
    if (limits.config == nullptr || !IsKnownCar(*limits.config, r.carId)) return "unknown car";
    if (r.level.id < 0 || r.level.id > limits.levelCount || r.level.version < 0) return "unknown level";
    if (!r.isCompleted) {
        // A forfeit: the race was left, so nothing of it was recorded.
        if (r.time != 0 || !r.record.empty() || r.isVideoWatched) return "a forfeit with a race in it";
        return {};
    }
    if (r.level.version < 1) return "unknown level";
    if (r.time < 1 || r.time > limits.maxRaceTime) return "race time out of bounds";
    return {};
}

}  // namespace zk::server
