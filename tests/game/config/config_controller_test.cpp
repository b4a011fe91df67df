/*
 * Checks the built-in game tables and the way ConfigController lays other sources over them. Init
 * starts from the defaults; after that, remote values overwrite single keys, login tables replace
 * whole lists and a version check may raise the update blocker. The controller tests keep their
 * store in a temporary file. Opening a second store on the same file stands for a restart, so
 * whatever the new controller still knows must have been saved. The segment, the AB value and the
 * minimum version come back that way, while the timeouts return to their defaults.
 */
#include "game/config/config_controller.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_store.h"

#include "common/default_game_config.h"

namespace zk {
namespace {

using testing_support::TempStore;

// Answers as a remote source does: a key it lacks gives back the caller's current value. The map
// is captured by copy, so a reader made from a temporary map stays valid.
RemoteIntReader Remote(const std::map<std::string, int>& values) {
    return [values](std::string_view key, int current) {
        auto it = values.find(std::string(key));
        return it == values.end() ? current : it->second;
    };
}

TEST(DefaultGameConfig, StatTablesHaveOneEntryPerLevelWithTheShippedValues) {
    // The tables are listed by address, which lets one loop cover them without copying.
    for (const auto* table : {&DefaultSpeedLevels(), &DefaultAccelerationLevels(), &DefaultBoostForceLevels(),
                              &DefaultBoostStorageLevels()}) {
        EXPECT_EQ(table->size(), static_cast<std::size_t>(ConfigController::MAX_UPGRADE_LEVEL));
    }
    EXPECT_EQ(DefaultSpeedLevels()[0], 14.0f);
    EXPECT_EQ(DefaultSpeedLevels()[19], 20.0f);
    EXPECT_EQ(DefaultAccelerationLevels()[0], 350.0f);
    EXPECT_EQ(DefaultAccelerationLevels()[19], 450.0f);
    EXPECT_EQ(DefaultBoostForceLevels()[0], 1.15f);
    EXPECT_EQ(DefaultBoostStorageLevels()[0], 1.0f);
    // The two irregular entries are part of the shipped table that recorded runs were driven with.
    EXPECT_EQ(DefaultBoostForceLevels()[9], 1.245f);
    EXPECT_EQ(DefaultBoostForceLevels()[10], 1.225f);
    EXPECT_EQ(DefaultBoostForceLevels()[11], 1.266f);
    EXPECT_EQ(DefaultBoostStorageLevels()[13], 3.73f);
    EXPECT_EQ(DefaultBoostStorageLevels()[14], 3.95f);
    EXPECT_EQ(DefaultBoostStorageLevels()[15], 4.16f);
    // Boost force is left out of the rising check because it dips: index 9 holds 1.245, index 10
    // holds 1.225 and index 11 holds 1.266.
    for (std::size_t i = 1; i < DefaultSpeedLevels().size(); ++i) {
        EXPECT_GT(DefaultSpeedLevels()[i], DefaultSpeedLevels()[i - 1]) << i;
        EXPECT_GT(DefaultAccelerationLevels()[i], DefaultAccelerationLevels()[i - 1]) << i;
        EXPECT_GT(DefaultBoostStorageLevels()[i], DefaultBoostStorageLevels()[i - 1]) << i;
    }
}

TEST(DefaultGameConfig, CarTableCoversIdsZeroToFifteenWithValidLevels) {
    std::vector<CarConfigDTO> cars = DefaultCarConfigs();
    ASSERT_EQ(cars.size(), 16u);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // The id equals the position, so a default car can be looked up by index.
        EXPECT_EQ(cars[i].id, static_cast<int>(i));
        for (int level : {cars[i].speed, cars[i].acceleration, cars[i].boostForce, cars[i].boostStorage}) {
            EXPECT_GE(level, 1);
            EXPECT_LE(level, ConfigController::MAX_UPGRADE_LEVEL);
        }
        if (i > 0) {
            EXPECT_GT(cars[i].price, cars[i - 1].price);
        }
    }
    EXPECT_EQ(cars[0].price, 0);
    // Levels needn't rise with the price: car 7 has boost force level 12 and the dearer car 8 has
    // level 11. Through the table that is 1.266 at index 11 against 1.225 at index 10.
    EXPECT_EQ(cars[7].boostForce, 12);
    EXPECT_EQ(cars[8].boostForce, 11);
    EXPECT_EQ(cars[15].price, 100000);
    EXPECT_EQ(cars[15].boostStorage, 13);
}

TEST(DefaultGameConfig, ArenaTableRisesByTwoHundredTrophiesAndTenGold) {
    std::vector<ArenaConfigDTO> arenas = DefaultArenaConfigs();
    ASSERT_EQ(arenas.size(), 13u);
    for (std::size_t i = 0; i < arenas.size(); ++i) {
        // The last arena, index 12, starts at 12 * 200 = 2400 trophies and pays 40 + 12 * 10 = 160
        // gold.
        EXPECT_EQ(arenas[i].baseTrophy, static_cast<int>(i) * 200);
        // The braces build a vector of one element, so an arena with more than one reward would
        // fail too.
        EXPECT_EQ(arenas[i].rewardGolds, std::vector<int>{40 + static_cast<int>(i) * 10});
    }
}

class ConfigControllerTest : public ::testing::Test {
  protected:
    // Members are built in order of declaration and destroyed in reverse, so the temporary file
    // has to come before the store that uses it.
    TempStore temp;
    KeyValueStore store{temp.File()};
};

TEST_F(ConfigControllerTest, InitStartsFromDefaults) {
    ConfigController config(store);
    config.Init(1'700'000'000'123);
    EXPECT_EQ(config.Timeout(), 15);
    EXPECT_EQ(config.ConnectionTimeout(), 10);
    EXPECT_EQ(config.AbTestValue(), 1);
    EXPECT_FALSE(config.IsUpdateRequired());
    EXPECT_EQ(config.ArenaConfigList().size(), 13u);
    EXPECT_EQ(config.CarConfigList().size(), 16u);
    EXPECT_EQ(config.BoostForceLevelInfos()[10], 1.225f);
    EXPECT_TRUE(config.IsAllCarsUnlockedAB());
    EXPECT_FALSE(config.IsStartFromGameplay());
}

TEST_F(ConfigControllerTest, SegmentIsDrawnOnceFromTheMillisecondAndKept) {
    ConfigController first(store);
    // The segment is the time in milliseconds modulo 1000: the last three digits, 347.
    first.Init(1'700'000'000'347);
    EXPECT_EQ(first.DeviceUniqueSegment(), 347);
    EXPECT_EQ(store.GetInt("deviceUniqueSegment", -1), 347);
    // The remainder 347 % 10 = 7 belongs to test 3.
    EXPECT_EQ(first.EnterAvailableAbTests(), 3);

    KeyValueStore reopened(temp.File());
    ConfigController later(reopened);
    // A new draw would give 999 here, so 347 shows that the stored segment wins over the clock.
    later.Init(1'700'000'000'999);
    EXPECT_EQ(later.DeviceUniqueSegment(), 347);

    // A separate file is needed, since the fixture's own already holds segment 347 and nothing
    // would be drawn.
    TempStore otherDevice;
    KeyValueStore cleared(otherDevice.File());
    ConfigController fresh(cleared);
    // In C++ -1 % 1000 is -1, so the remainder has to be brought into range: -1 + 1000 = 999.
    fresh.Init(-1);  // a clock before 1970 still gives a segment in 0..999
    EXPECT_EQ(fresh.DeviceUniqueSegment(), 999);
}

TEST_F(ConfigControllerTest, AbStatusBySegmentRemainder) {
    // Indexed by the last digit of the segment. Digits 0 to 6 take part in no test and 7, 8 and 9
    // fall into tests 3, 1 and 2, so each test gets a tenth of the segments.
    const int expected[10] = {-1, -1, -1, -1, -1, -1, -1, 3, 1, 2};
    for (int segment = 0; segment < 1000; segment += 1) {
        EXPECT_EQ(ConfigController::AbStatusForSegment(segment), expected[segment % 10]) << segment;
    }
}

TEST_F(ConfigControllerTest, UpdateBlockerFollowsTheStoredMinimumVersion) {
    ConfigController config(store);
    config.Init(0);
    std::vector<bool> shown;
    // The blocker is told the state at each check, not just on a change: the calls with 0, 29, 30
    // and 0 give false, false, true, true. Setting it calls nothing.
    config.SetUpdateBlocker([&](bool s) { shown.push_back(s); });

    config.CheckUpdateVersion(0);
    config.CheckUpdateVersion(29);
    EXPECT_FALSE(config.IsUpdateRequired());
    config.CheckUpdateVersion(30);
    EXPECT_TRUE(config.IsUpdateRequired());
    config.CheckUpdateVersion(0);  // an answer without a minimum keeps the stored one
    EXPECT_TRUE(config.IsUpdateRequired());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true}));

    KeyValueStore reopened(temp.File());
    ConfigController offlineRestart(reopened);
    offlineRestart.Init(0);
    // With no minimum in the answer, the stored 30 decides, so restarting without a connection
    // doesn't lift the block.
    offlineRestart.CheckUpdateVersion(0);
    EXPECT_TRUE(offlineRestart.IsUpdateRequired());
}

TEST_F(ConfigControllerTest, RemoteUpdateKeepsAbsentKeysAndStoresOnlyTheAbValue) {
    ConfigController config(store);
    config.Init(0);
    config.HandleRemoteUpdate(Remote({{"ConnectionTimeout", 4}, {"AbTestValue", 6}}));
    EXPECT_EQ(config.Timeout(), 15);
    EXPECT_EQ(config.ConnectionTimeout(), 4);
    EXPECT_EQ(config.AbTestValue(), 6);
    // Absent keys keep the value from the update before, not the default: the connection timeout
    // stays 4 and doesn't fall back to 10.
    config.HandleRemoteUpdate(Remote({{"Timeout", 30}}));
    EXPECT_EQ(config.Timeout(), 30);
    EXPECT_EQ(config.ConnectionTimeout(), 4);
    EXPECT_EQ(config.AbTestValue(), 6);

    KeyValueStore reopened(temp.File());
    ConfigController restarted(reopened);
    restarted.Init(0);
    EXPECT_EQ(restarted.AbTestValue(), 6);
    EXPECT_EQ(restarted.Timeout(), 15);
    EXPECT_EQ(restarted.ConnectionTimeout(), 10);
}

TEST_F(ConfigControllerTest, LoginTablesReplaceTheDefaultsAsTheyCome) {
    ConfigController config(store);
    config.Init(0);
    GameConfigDTO login;
    login.carConfigs = {CarConfigDTO{3, 10, 20, 20, 20, 20}};
    config.SetConfigDictionary(login);
    // The login left the arenas unset, and the list becomes empty instead of keeping the 13
    // defaults: login tables aren't merged with the built-in ones.
    EXPECT_TRUE(config.ArenaConfigList().empty());
    ASSERT_EQ(config.CarConfigList().size(), 1u);
    EXPECT_EQ(config.CarConfigList()[0].price, 10);
}

TEST(ConfigLevelValue, ReadsOneBasedLevelsAndClampsFaultyOnes) {
    // Level n reads index n - 1. Levels below 1 give the first entry and those above the size the
    // last, so level 4 reads 3.0. An empty table has no entry to clamp to and gives 0.
    const std::vector<float> table = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(ConfigController::LevelValue(table, 1), 1.0f);
    EXPECT_EQ(ConfigController::LevelValue(table, 3), 3.0f);
    EXPECT_EQ(ConfigController::LevelValue(table, 0), 1.0f);
    EXPECT_EQ(ConfigController::LevelValue(table, -7), 1.0f);
    EXPECT_EQ(ConfigController::LevelValue(table, 4), 3.0f);
    EXPECT_EQ(ConfigController::LevelValue({}, 1), 0.0f);
}

}  // namespace
}  // namespace zk
