#pragma once
// A car's four physics values, as plain data: the race fills them from the car's stat levels in the
// configuration before the car starts; the car itself knows neither the garage nor the configuration.

namespace zk {

class ConfigController;
struct CarConfigDTO;

struct CarStats {
    float speed = 14.0f;          // top speed, units per second
    float acceleration = 350.0f;  // push strength
    float boostForce = 1.15f;     // factor on top speed and push while boosting
    float boostStorage = 1.0f;    // boost capacity, seconds
};

// The values of `levels`' four stat levels in the configuration's tables.
CarStats StatsOfLevels(const CarConfigDTO& levels, const ConfigController& config);

}  // namespace zk
