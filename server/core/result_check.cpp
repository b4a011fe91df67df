/*
 * Tests one uploaded result against the limits and returns the first problem found, or an empty
 * string. Checks common to all results come first, then forfeits and completed races part ways.
 */
#include "server/core/result_check.h"

#include <algorithm>

namespace zk::server {
namespace {

// The game sends 32 hexadecimal digits; the room to spare costs nothing.
constexpr std::size_t MAX_RESULT_ID_SIZE = 64;

bool IsKnownCar(const GameConfigDTO& config, int carId) {
    return std::any_of(config.carConfigs.begin(), config.carConfigs.end(),
                       [carId](const CarConfigDTO& car) { return car.id == carId; });
}

}  // namespace

std::string ResultProblem(const MatchResultDTO& r, const ResultLimits& limits) {
    const bool tutorial = r.level.id == 0 && r.isCompleted;
    // A tutorial needs exactly 1 racer, anything else 2, 4 or 8. An uncompleted result on level 0
    // is no tutorial, so 1 racer is refused there.
    if (tutorial ? r.participants != 1 : r.participants != 2 && r.participants != 4 && r.participants != 8)
        return "participants not a count the game plays";
    if (r.order < 1 || r.order > r.participants) return "place outside 1..participants";
    if (limits.config == nullptr || !IsKnownCar(*limits.config, r.carId)) return "unknown car";
    // Version 0 passes here because a forfeit may carry it; completed races must have at least 1,
    // checked below.
    if (r.level.id < 0 || r.level.id > limits.levelCount || r.level.version < 0) return "unknown level";
    if (r.resultId.size() > MAX_RESULT_ID_SIZE) return "result id too long";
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
