/*
 * Looks up each of a car's four stat levels in its own table to get the physics values. The
 * overload taking the configuration just wraps its tables and calls the other one, so both follow
 * a single lookup rule.
 */
#include "game/race/car_stats.h"

#include "common/default_game_config.h"
#include "common/wire/config_dto.h"
#include "game/config/config_controller.h"

namespace zk {

CarStatTables CarStatTables::Defaults() {
    return {DefaultSpeedLevels(), DefaultAccelerationLevels(), DefaultBoostForceLevels(), DefaultBoostStorageLevels()};
}

CarStats StatsOfLevels(const CarConfigDTO& levels, const CarStatTables& tables) {
    CarStats stats;
    stats.speed = ConfigController::LevelValue(tables.speed, levels.speed);
    stats.acceleration = ConfigController::LevelValue(tables.acceleration, levels.acceleration);
    stats.boostForce = ConfigController::LevelValue(tables.boostForce, levels.boostForce);
    stats.boostStorage = ConfigController::LevelValue(tables.boostStorage, levels.boostStorage);
    return stats;
}

CarStats StatsOfLevels(const CarConfigDTO& levels, const ConfigController& config) {
    // The struct holds references to the tables, not copies, so it must not outlive them; here it
    // lasts for this call.
    return StatsOfLevels(levels, CarStatTables{config.SpeedLevelInfos(), config.AccelerationLevelInfos(),
                                               config.BoostForceLevelInfos(), config.BoostStorageLevelInfos()});
}

}  // namespace zk
