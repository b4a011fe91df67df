#pragma once
// The built-in configuration: the server's default arena and car tables (which its login answer sends),
// and what the game plays with until that answer arrives. The four stat tables are fixed; entry L-1 holds
// the physics value of stat level L.

#include <vector>

#include "common/wire/config_dto.h"

namespace zk {

// 13 arenas in rank order (first = rank 1): entry trophies and first-place gold.
std::vector<ArenaConfigDTO> DefaultArenaConfigs();
// 16 cars, ids 0 to 15: price and the four stat levels.
std::vector<CarConfigDTO> DefaultCarConfigs();
GameConfigDTO DefaultGameConfig();

// Top speed (units per second) by speed level.
const std::vector<float>& DefaultSpeedLevels();
// Push strength by acceleration level.
const std::vector<float>& DefaultAccelerationLevels();
// Factor on top speed and push while boosting, by boost-force level.
const std::vector<float>& DefaultBoostForceLevels();
// Boost capacity in seconds by boost-storage level.
const std::vector<float>& DefaultBoostStorageLevels();

}  // namespace zk
