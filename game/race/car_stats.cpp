#include "game/race/car_stats.h"

#include "common/wire/config_dto.h"
#include "game/config/config_controller.h"

namespace zk {

CarStats StatsOfLevels(const CarConfigDTO& levels, const ConfigController& config) {
    CarStats stats;
    stats.speed = ConfigController::LevelValue(config.SpeedLevelInfos(), levels.speed);
    stats.acceleration = ConfigController::LevelValue(config.AccelerationLevelInfos(), levels.acceleration);
    stats.boostForce = ConfigController::LevelValue(config.BoostForceLevelInfos(), levels.boostForce);
    stats.boostStorage = ConfigController::LevelValue(config.BoostStorageLevelInfos(), levels.boostStorage);
    return stats;
}

}  // namespace zk
