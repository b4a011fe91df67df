#pragma once
// A car's four physics values, as plain data: the race fills them from the car's stat levels in the
// configuration before the car starts; the car itself knows neither the garage nor the configuration.

#include <vector>

namespace zk {

class ConfigController;
struct CarConfigDTO;

struct CarStats {
    float speed = 14.0f;          // top speed, units per second
    float acceleration = 350.0f;  // push strength
    float boostForce = 1.15f;     // factor on top speed and push while boosting
    float boostStorage = 1.0f;    // boost capacity, seconds
};

// The values of each stat level, level 1 first.
struct CarStatTables {
    const std::vector<float>& speed;
    const std::vector<float>& acceleration;
    const std::vector<float>& boostForce;
    const std::vector<float>& boostStorage;
    // The shipped tables (common/default_game_config.h), which the configuration starts from.
    static CarStatTables Defaults();
};

// The values of `levels`' four stat levels in the tables (a level past a table's end takes its last value).
CarStats StatsOfLevels(const CarConfigDTO& levels, const CarStatTables& tables);
// The same in the configuration's tables.
CarStats StatsOfLevels(const CarConfigDTO& levels, const ConfigController& config);

}  // namespace zk
