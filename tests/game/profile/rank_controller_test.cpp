// Ranks and arenas against the configuration's arena table: rank and progress of trophy totals, and the
// gold per finishing position of an arena (the rules' own tables are tests/common/rules_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/profile/stored_ranks.h"

namespace zk {
namespace {

class RankControllerTest : protected testing_support::StoredRanks, public ::testing::Test {
  protected:
    void SetArenas(const std::vector<std::pair<int, int>>& baseAndGold) {
        GameConfigDTO table;
        for (auto [base, gold] : baseAndGold) {
            ArenaConfigDTO arena;
            arena.baseTrophy = base;
            arena.rewardGolds = {gold};
            table.arenaConfigs.push_back(arena);
        }
        config.SetConfigDictionary(table);
    }
};

TEST_F(RankControllerTest, RankAndProgressOfTrophyTotalsWithTheDefaultTable) {
    struct Case {
        int trophy;
        int rank;
        float progress;
    };
    const Case cases[] = {
        {-40, 1, 0.0f}, {0, 1, 0.0f},       {100, 1, 0.5f},   {199, 1, 0.995f}, {200, 2, 0.0f},
        {300, 2, 0.5f}, {2399, 12, 0.995f}, {2400, 13, 1.0f}, {9000, 13, 1.0f},
    };
    ASSERT_EQ(ranks.GetTotalNumberOfRanks(), 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trophy);
        EXPECT_EQ(ranks.GetRankOrder(c.trophy), c.rank);
        EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(c.trophy), c.progress);
        trophy = c.trophy;
        EXPECT_EQ(ranks.GetCurrentRankOrder(), c.rank);
        EXPECT_FLOAT_EQ(ranks.GetCurrentRankProgressAmount(), c.progress);
    }
}

TEST_F(RankControllerTest, RankConfigIsACopyWithTheGoldPerPositionAndLeavesTheTableAlone) {
    SetArenas({{0, 42}, {150, 70}, {500, 100}});
    ArenaConfigDTO arena = ranks.GetRankConfig(1, 4);
    EXPECT_EQ(arena.rewardGolds, (std::vector<int>{40, 30, 20, 10}));
    EXPECT_EQ(arena.baseTrophy, 0);
    EXPECT_EQ(config.ArenaConfigList()[0].rewardGolds, std::vector<int>{42});
    EXPECT_EQ(ranks.GetRankConfig(3, 2).rewardGolds, (std::vector<int>{100, 70}));

    // Progress follows the table's own steps, not a fixed 200.
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(75), 0.5f);
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(325), 0.5f);
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(500), 1.0f);

    // A rank outside the table reads its nearest end instead of memory past it.
    EXPECT_EQ(ranks.GetRankConfig(9, 4).baseTrophy, 500);
    EXPECT_EQ(ranks.GetRankConfig(0, 4).baseTrophy, 0);
}

TEST_F(RankControllerTest, FaultyTablesStillGiveARankAndABarInsideItsFrame) {
    // A first arena above the player's total: rank 1, an empty bar.
    SetArenas({{100, 40}, {300, 50}});
    EXPECT_EQ(ranks.GetRankOrder(20), 1);
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(20), 0.0f);

    // Arenas that do not climb: no division by zero, a full bar.
    SetArenas({{0, 40}, {0, 50}, {0, 60}});
    EXPECT_EQ(ranks.GetRankOrder(0), 3);
    SetArenas({{0, 40}, {200, 50}, {200, 60}});
    EXPECT_EQ(ranks.GetRankOrder(250), 3);
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(250), 1.0f);

    // An arena without gold pays nothing rather than reading past its list.
    GameConfigDTO noGold;
    noGold.arenaConfigs.resize(2);
    noGold.arenaConfigs[1].baseTrophy = 200;
    config.SetConfigDictionary(noGold);
    EXPECT_EQ(ranks.GetRankConfig(1, 2).rewardGolds, (std::vector<int>{0, -30}));

    // No arenas at all: rank 1 of 1.
    config.SetConfigDictionary(GameConfigDTO{});
    EXPECT_EQ(ranks.GetRankOrder(500), 1);
    EXPECT_EQ(ranks.GetTotalNumberOfRanks(), 1);
    EXPECT_FLOAT_EQ(ranks.GetTrophyProgressAmount(500), 1.0f);
    EXPECT_EQ(ranks.GetRankConfig(1, 4).baseTrophy, 0);
}

}  // namespace
}  // namespace zk
