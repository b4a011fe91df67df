#include "game/competition/tournament_controller.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(TournamentControllerTest, RewardByFinalPlace) {
    const std::pair<int, int> table[] = {{1, 20000}, {2, 10000}, {3, 5000}, {4, 2500}, {5, 2000}, {6, 1500},
                                         {7, 1250},  {8, 1000},  {9, 750},  {10, 500}, {11, 0},   {0, 0}};
    for (auto [place, gold] : table) EXPECT_EQ(TournamentController::GetReward(place), gold) << place;
}

}  // namespace
}  // namespace zk
