/*
 * Supplies the built-in balance data in two ways. The arena and car lists are built afresh from
 * constant rows on each call, so a caller may change its copy without affecting later calls. The
 * four level tables are function-local statics returned by const reference: each is filled once,
 * on first use, and lasts until the program ends, so the reference can be kept.
 */
#include "common/default_game_config.h"

namespace zk {

std::vector<ArenaConfigDTO> DefaultArenaConfigs() {
    struct Row {
        int baseTrophy;
        int firstReward;
    };
    // Row i holds 200 * i trophies and 40 + 10 * i gold, so the last row (i = 12) gives 2400 and
    // 160. The loop keeps this order, which sets each arena's rank.
    static constexpr Row ROWS[] = {{0, 40},     {200, 50},   {400, 60},   {600, 70},   {800, 80},
                                   {1000, 90},  {1200, 100}, {1400, 110}, {1600, 120}, {1800, 130},
                                   {2000, 140}, {2200, 150}, {2400, 160}};
    std::vector<ArenaConfigDTO> arenas;
    for (const Row& row : ROWS) {
        ArenaConfigDTO arena;
        arena.rewardGolds = {row.firstReward};
        arena.baseTrophy = row.baseTrophy;
        arenas.push_back(arena);
    }
    return arenas;
}

std::vector<CarConfigDTO> DefaultCarConfigs() {
    // id, price, speed, acceleration, boostForce, boostStorage
    static constexpr int ROWS[][6] = {
        {0, 0, 1, 1, 1, 1},           {1, 1000, 2, 3, 2, 1},       {2, 1500, 3, 4, 3, 2},
        {3, 2000, 5, 4, 3, 4},        {4, 2500, 6, 5, 4, 4},       {5, 3000, 6, 7, 6, 5},
        {6, 4000, 7, 7, 8, 6},        {7, 5000, 7, 8, 12, 8},      {8, 7500, 8, 9, 11, 10},
        {9, 10000, 10, 10, 10, 10},   {10, 15000, 10, 11, 12, 10}, {11, 20000, 12, 12, 12, 11},
        {12, 25000, 15, 11, 13, 12},  {13, 30000, 15, 15, 13, 13}, {14, 50000, 15, 15, 13, 13},
        {15, 100000, 15, 15, 13, 13},
    };
    std::vector<CarConfigDTO> cars;
    // Columns are read by position, so a reordered column needs its index changed below. Row {3,
    // 2000, 5, 4, 3, 4} becomes car 3 at price 2000 with speed 5, acceleration 4, boost force 3
    // and storage 4.
    for (const auto& row : ROWS) {
        CarConfigDTO car;
        car.id = row[0];
        car.price = row[1];
        car.speed = row[2];
        car.acceleration = row[3];
        car.boostForce = row[4];
        car.boostStorage = row[5];
        cars.push_back(car);
    }
    return cars;
}

GameConfigDTO DefaultGameConfig() {
    GameConfigDTO config;
    config.arenaConfigs = DefaultArenaConfigs();
    config.carConfigs = DefaultCarConfigs();
    return config;
}

const std::vector<float>& DefaultSpeedLevels() {
    // Steps of about 0.32: speed level 15 reads entry 14, which is 18.42.
    static const std::vector<float> LEVELS = {14.0f,  14.32f, 14.63f, 14.95f, 15.26f, 15.58f, 15.89f,
                                              16.21f, 16.52f, 16.84f, 17.16f, 17.47f, 17.78f, 18.1f,
                                              18.42f, 18.73f, 19.05f, 19.36f, 19.68f, 20.0f};
    return LEVELS;
}

const std::vector<float>& DefaultAccelerationLevels() {
    // Steps of 100 / 19 with the fraction dropped: level 3 is 350 + 2 * 5.26 = 360.5, held as 360.
    static const std::vector<float> LEVELS = {350, 355, 360, 365, 371, 376, 381, 386, 392, 397,
                                              402, 407, 413, 418, 423, 428, 434, 439, 444, 450};
    return LEVELS;
}

const std::vector<float>& DefaultBoostForceLevels() {
    // Level 11 is 1.225, below level 10; the shipped table has it so and recorded runs depend on it.
    static const std::vector<float> LEVELS = {1.15f,  1.161f, 1.171f, 1.182f, 1.192f, 1.203f, 1.213f,
                                              1.224f, 1.234f, 1.245f, 1.225f, 1.266f, 1.276f, 1.287f,
                                              1.297f, 1.308f, 1.318f, 1.329f, 1.339f, 1.35f};
    // Every factor is above 1, so a boost raises the value it multiplies: 14.0 at level 1 becomes
    // 14.0 * 1.15 = 16.1.
    return LEVELS;
}

const std::vector<float>& DefaultBoostStorageLevels() {
    static const std::vector<float> LEVELS = {1.0f, 1.21f, 1.42f, 1.63f, 1.84f, 2.05f, 2.26f, 2.47f, 2.68f, 2.89f,
                                              3.1f, 3.31f, 3.52f, 3.73f, 3.95f, 4.16f, 4.37f, 4.58f, 4.79f, 5.0f};
    return LEVELS;
}

}  // namespace zk
