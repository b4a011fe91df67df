#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "server/mirror/rank_index.h"

namespace zk::server {
namespace {

// The index against a plain sort, through random inserts, moves (across the growth of its range) and removals.
TEST(RankIndexTest, AgreesWithASortedList) {
    RankIndex index;
    std::map<std::int64_t, int> truth;
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        std::int64_t player = random() % 300;
        int action = static_cast<int>(random() % 10);
        if (action == 0) {
            index.Remove(player);
            truth.erase(player);
        } else {
            int trophy = static_cast<int>(random() % (step < 2000 ? 50 : 3000));
            index.Set(player, trophy);
            truth[player] = trophy;
        }
        if (step % 97 != 0) continue;
        std::vector<std::pair<std::int64_t, int>> sorted(truth.begin(), truth.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](auto& a, auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        ASSERT_EQ(index.Size(), static_cast<int>(sorted.size()));
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(index.PositionOf(sorted[i].first), static_cast<int>(i) + 1);
        auto all = index.Range(1, index.Size());
        std::vector<std::pair<std::int64_t, int>> expected(sorted.begin(), sorted.end());
        ASSERT_EQ(all, expected);
        int first = static_cast<int>(random() % (sorted.size() + 1)) + 1;
        auto page = index.Range(first, first + 9);
        for (std::size_t i = 0; i < page.size(); ++i)
            ASSERT_EQ(page[i], sorted[static_cast<std::size_t>(first - 1) + i]);
    }
    EXPECT_EQ(index.PositionOf(100000), 0);
    EXPECT_TRUE(index.Range(5, 4).empty());
}

TEST(RankIndexTest, NewTotalsArePlacedBehindEqualOnes) {
    RankIndex index;
    index.Set(10, 50);
    index.Set(5, 50);
    index.Set(7, 80);
    EXPECT_EQ(index.PositionOf(7), 1);
    EXPECT_EQ(index.PositionOf(5), 2);
    EXPECT_EQ(index.PositionOf(10), 3);
    EXPECT_EQ(index.PositionOfTrophy(50), 2);
    EXPECT_EQ(index.PositionOfTrophy(100000), 1);
    index.Set(7, -5);
    EXPECT_EQ(index.PositionOf(7), 3);
}

}  // namespace
}  // namespace zk::server
