// The game's rules, which the client shows and the server pays: one table of cases for each.
#include "common/rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/default_game_config.h"

namespace zk::rules {
namespace {

// Place 1 adds 20 trophies, place 2 adds 10, place 3 takes 10, and the later places tried take 20.
// With 5 trophies, place 3 would leave -5, so the expected total is 0. Place 0, outside any race,
// is expected to cost 20, like a late place.
TEST(RulesTest, TrophiesByPlaceNeverBelowZero) {
    const struct {
        int place, trophy, expected;
    } cases[] = {{1, 5, 25},    {2, 5, 15},   {3, 5, 0},    {4, 0, 0},  {8, 100, 80},
                 {1, 100, 120}, {3, 100, 90}, {4, 100, 80}, {15, 8, 0}, {0, 100, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(TrophyAfterPlace(c.place, c.trophy), c.expected) << "place " << c.place << ", " << c.trophy;
}

// The cases sit on both sides of a threshold: 199 is still rank 1 and 200 is rank 2, 2399 is rank
// 12 and 2400 is rank 13. Trophies below zero stay at rank 1, and 5000 stays at rank 13, the
// highest rank these cases expect.
TEST(RulesTest, RankOrderInTheDefaultTable) {
    const auto arenas = DefaultArenaConfigs();
    const std::pair<int, int> cases[] = {{-40, 1}, {0, 1}, {199, 1}, {200, 2}, {2399, 12}, {2400, 13}, {5000, 13}};
    for (auto [trophy, rank] : cases) EXPECT_EQ(RankOrder(trophy, arenas), rank) << trophy;
    EXPECT_EQ(RankOrder(500, {}), 1) << "an empty table is rank 1";
}

TEST(RulesTest, GoldAndTrophiesPerFinishingPlace) {
    struct Case {
        bool gold;
        int max;
        int participants;
        std::vector<int> expected;
    };
    // Gold falls in even steps by 30 from first place to last, rounded to multiples of 5: 40 over
    // 5 racers is 40, 32.5, 25, 17.5, 10, expected as 40, 30, 25, 20, 10. Trophies run from the
    // maximum to its negative in multiples of 10: 20 over 6 racers is 20, 12, 4, -4, -12, -20,
    // expected as 20, 10, 0, 0, -10, -20. A single racer gets 0, and zero or negative participants
    // give an empty list.
    const Case cases[] = {
        {false, 20, 2, {20, -20}},
        {false, 20, 3, {20, 0, -20}},
        {false, 20, 4, {20, 10, -10, -20}},
        {false, 20, 5, {20, 10, 0, -10, -20}},
        {false, 20, 6, {20, 10, 0, 0, -10, -20}},
        {false, 20, 8, {20, 10, 10, 0, 0, -10, -10, -20}},
        {false, 20, 1, {0}},
        {false, 20, 0, {}},
        {true, 40, 2, {40, 10}},
        {true, 40, 3, {40, 25, 10}},
        {true, 40, 4, {40, 30, 20, 10}},
        {true, 40, 5, {40, 30, 25, 20, 10}},
        {true, 40, 6, {40, 35, 30, 20, 15, 10}},
        {true, 160, 4, {160, 150, 140, 130}},
        {true, 42, 4, {40, 30, 20, 10}},  // first place rounds to the nearest multiple of 5
        {true, 42, 1, {0}},
        {true, 40, -3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.gold ? "gold " : "trophies ") << c.max << " x " << c.participants);
        EXPECT_EQ(c.gold ? RankRewards(c.max, c.participants) : TrophyRewards(c.max, c.participants), c.expected);
    }
}

TEST(RulesTest, RaceGoldInTheArenaReachedDoubledAfterAVideo) {
    const auto arenas = DefaultArenaConfigs();
    EXPECT_EQ(RaceGold(1, 4, 250, true, arenas), 100);  // arena 2: 50, doubled
    // Last of four gets 30 less than first place: 50 - 30 = 20, not doubled because the video flag
    // is false.
    EXPECT_EQ(RaceGold(4, 4, 250, false, arenas), 20);
    EXPECT_EQ(RaceGold(1, 1, 20, false, arenas), 0);  // the tutorial pays nothing
    EXPECT_EQ(RaceGold(5, 4, 250, false, arenas), 0) << "a place outside the race";
    EXPECT_EQ(RaceGold(1, 4, 250, false, {}), 0) << "an empty table";
    // The arena here pays 10 for first place, so the fourth of four would come to 10 - 30 = -20,
    // which is expected to be paid as 0.
    std::vector<ArenaConfigDTO> poor(1);
    poor[0].rewardGolds = {10};
    EXPECT_EQ(RaceGold(4, 4, 0, false, poor), 0) << "a place whose spread goes below zero pays nothing";
    poor[0].rewardGolds.clear();
    EXPECT_EQ(RaceGold(1, 4, 0, false, poor), 0) << "an arena without gold";
}

TEST(RulesTest, CrownsByPlaceSpreadFromThreeToNoneRoundingHalvesToEven) {
    // The row index is the number of racers, so row n must hold n values. The spread is 3 * (n -
    // place) / (n - 1): with 5 racers, places 2 to 4 give 2.25, 1.5 and 0.75, rounded to 2, 2 and
    // 1.
    const std::vector<std::vector<int>> byParticipants = {
        {},                        // 0 racers
        {0},                       // the tutorial's single racer
        {3, 0},                    //
        {3, 2, 0},                 // 1.5 rounds to 2
        {3, 2, 1, 0},              //
        {3, 2, 2, 1, 0},           // 0.75, 1.5, 2.25
        {3, 2, 2, 1, 1, 0},        // 0.6, 1.2, 1.8, 2.4
        {3, 2, 2, 2, 1, 0, 0},     // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
        {3, 3, 2, 2, 1, 1, 0, 0},  //
    };
    for (std::size_t n = 0; n < byParticipants.size(); ++n) {
        std::vector<int> got;
        for (std::size_t place = 1; place <= byParticipants[n].size(); ++place)
            got.push_back(CrownsForRace(static_cast<int>(place), static_cast<int>(n)));
        EXPECT_EQ(got, byParticipants[n]) << n << " racers";
    }
    EXPECT_EQ(CrownsForRace(0, 4), 0) << "a place outside the race earns nothing";
    EXPECT_EQ(CrownsForRace(5, 4), 0);
}

TEST(RulesTest, GiftsAndTournamentRewards) {
    EXPECT_EQ(FreeGiftReward(1), 250);
    EXPECT_EQ(CrownGiftReward(3), 1500);
    // Places 11 and 0 lie just outside the ten paid places and must give nothing.
    const std::pair<int, int> tournament[] = {{1, 20000}, {2, 10000}, {3, 5000}, {4, 2500}, {5, 2000}, {6, 1500},
                                              {7, 1250},  {8, 1000},  {9, 750},  {10, 500}, {11, 0},   {0, 0}};
    for (auto [place, gold] : tournament) EXPECT_EQ(TournamentReward(place), gold) << place;
}

}  // namespace
}  // namespace zk::rules
