/*
 * Compares the results of the rules functions with fixed numbers, without a server or a database.
 * Places count from 1. The arena checks use the default game config, so a change to the default
 * arenas can fail them as well as a change to the rules.
 */
#include <gtest/gtest.h>

#include "server/core/rules.h"
#include "server/settings.h"

namespace zk::server::rules {
namespace {

TEST(RulesTest, TrophiesByPlace) {
    EXPECT_EQ(TrophyAfter(1, 5), 25);
    EXPECT_EQ(TrophyAfter(2, 5), 15);
    // Trophies stop at 0 and do not go negative. Eighth place starts from 100 so that this floor
    // cannot hide its loss of 20.
    EXPECT_EQ(TrophyAfter(3, 5), 0);
    EXPECT_EQ(TrophyAfter(4, 0), 0);
    EXPECT_EQ(TrophyAfter(8, 100), 80);
}

TEST(RulesTest, RanksAndRewards) {
    auto arenas = ServerSettings::DefaultGameConfig().arenaConfigs;
    EXPECT_EQ(RankOrder(0, arenas), 1);
    // Both sides of a boundary: the second arena begins at exactly 200 trophies.
    EXPECT_EQ(RankOrder(199, arenas), 1);
    EXPECT_EQ(RankOrder(200, arenas), 2);
    EXPECT_EQ(RankOrder(5000, arenas), 13);
    const std::vector<std::tuple<int, int, std::vector<int>>> cases = {
        {40, 2, {40, 10}},
        {40, 3, {40, 25, 10}},
        {40, 4, {40, 30, 20, 10}},
        {40, 5, {40, 30, 25, 20, 10}},
        {40, 6, {40, 35, 30, 20, 15, 10}},
        {160, 4, {160, 150, 140, 130}},
        {42, 1, {0}},
    };
    for (const auto& [max, n, expected] : cases) EXPECT_EQ(RankRewards(max, n), expected) << max << " " << n;
    EXPECT_EQ(RaceGold(1, 4, 250, true, arenas), 100);  // arena 2: 50, doubled
    EXPECT_EQ(RaceGold(1, 1, 20, false, arenas), 0);    // the tutorial pays nothing
}

TEST(RulesTest, CrownsByPlace) {
    // The racer count comes first, then the crowns by place. A lone racer gets 0, not the winner's
    // 3.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {2, {3, 0}},
        {3, {3, 2, 0}},
        {4, {3, 2, 1, 0}},
        {6, {3, 2, 2, 1, 1, 0}},
        {7, {3, 2, 2, 2, 1, 0, 0}},
        {8, {3, 3, 2, 2, 1, 1, 0, 0}},
        {1, {0}},
    };
    for (const auto& [n, expected] : cases) {
        std::vector<int> got;
        for (int place = 1; place <= n; ++place) got.push_back(CrownsForRace(place, n));
        EXPECT_EQ(got, expected) << n;
    }
}

TEST(RulesTest, GiftsAndTournamentRewards) {
    EXPECT_EQ(FreeGiftReward(1), 250);
    EXPECT_EQ(CrownGiftReward(3), 1500);
    EXPECT_EQ(TournamentReward(1), 20000);
    EXPECT_EQ(TournamentReward(10), 500);
    EXPECT_EQ(TournamentReward(11), 0);
    EXPECT_EQ(TournamentReward(0), 0);
}

}  // namespace
}  // namespace zk::server::rules
