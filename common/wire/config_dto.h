#pragma once
// The arena and car tables the login answer carries (`config`); the client replaces its own tables
// with them as received, so the server always sends both lists complete.

#include <vector>

#include "common/record.h"

namespace zk {

// One arena, in rank order. Only `rewardGolds[0]` (first-place gold) is used; the client derives the
// other places from it. `baseTrophy`: trophies needed to enter the arena.
struct ArenaConfigDTO {
    std::vector<int> rewardGolds;
    int baseTrophy = 0;
};
ZK_RECORD(ArenaConfigDTO, rewardGolds, baseTrophy)

// One car: its price in gold and its four stat levels (1 to 20).
struct CarConfigDTO {
    int id = 0;
    int price = 0;
    int speed = 0;
    int acceleration = 0;
    int boostForce = 0;
    int boostStorage = 0;
};
ZK_RECORD(CarConfigDTO, id, price, speed, acceleration, boostForce, boostStorage)

struct GameConfigDTO {
    std::vector<ArenaConfigDTO> arenaConfigs;
    std::vector<CarConfigDTO> carConfigs;
};
ZK_RECORD(GameConfigDTO, arenaConfigs, carConfigs)

}  // namespace zk
