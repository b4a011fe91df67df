#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "server/mirror/counted_set.h"
#include "server/mirror/rank_index.h"

namespace zk::server {
namespace {

// The index against a plain sort (what the board has always answered: most trophies first, ties by the lowest
// key), through random inserts, moves (across the growth of its range) and removals, on boards spread thin
// and on boards where most players share one total (where each total's order lives in its tree).
TEST(RankIndexTest, AgreesWithASortedList) {
    struct Spread {
        const char* name;
        int players;
        double atZero;  // share of the moves that go to 0 trophies
    };
    const std::vector<Spread> spreads = {
        {"thin", 300, 0.0},
        {"half at 0", 600, 0.5},
        {"nearly all at 0", 600, 0.95},
    };
    for (const auto& spread : spreads) {
        SCOPED_TRACE(spread.name);
        RankIndex index;
        std::map<std::int64_t, int> truth;
        std::mt19937 random(7);
        std::bernoulli_distribution toZero(spread.atZero);
        for (int step = 0; step < 6000; ++step) {
            std::int64_t player = static_cast<std::int64_t>(random() % static_cast<unsigned>(spread.players)) * 3 - 50;
            if (player % 7 == 0) player += std::int64_t{1} << 40;  // keys beyond the flat array's, beside negative ones
            int action = static_cast<int>(random() % 10);
            if (action == 0) {
                index.Remove(player);
                truth.erase(player);
            } else {
                int trophy = toZero(random) ? 0 : static_cast<int>(random() % (step < 3000 ? 50 : 3000)) - 5;
                index.Set(player, trophy);
                truth[player] = std::max(trophy, 0);
            }
            if (step % 97 != 0) continue;
            std::vector<std::pair<std::int64_t, int>> sorted(truth.begin(), truth.end());
            std::sort(sorted.begin(), sorted.end(),
                      [](auto& a, auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
            ASSERT_EQ(index.Size(), static_cast<int>(sorted.size()));
            for (std::size_t i = 0; i < sorted.size(); ++i)
                ASSERT_EQ(index.PositionOf(sorted[i].first), static_cast<int>(i) + 1);
            ASSERT_EQ(index.Range(1, index.Size()), sorted);
            for (int page = 0; page < 5; ++page) {
                int first = static_cast<int>(random() % (sorted.size() + 1)) + 1;
                auto rows = index.Range(first, first + 9);
                ASSERT_EQ(rows.size(), std::min<std::size_t>(10, sorted.size() + 1 - static_cast<std::size_t>(first)));
                for (std::size_t i = 0; i < rows.size(); ++i)
                    ASSERT_EQ(rows[i], sorted[static_cast<std::size_t>(first - 1) + i]);
            }
            for (int trophy : {0, 1, 25, 3000}) {
                auto above = std::count_if(sorted.begin(), sorted.end(), [&](auto& p) { return p.second > trophy; });
                ASSERT_EQ(index.PositionOfTrophy(trophy), static_cast<int>(above) + 1);
            }
        }
        EXPECT_EQ(index.PositionOf(100000), 0);
        EXPECT_TRUE(index.Range(5, 4).empty());
    }
}

// The tree behind each total against std::set, grown to several levels of inner nodes and shrunk back to
// nothing, so that every split, join and hand-over between nodes runs.
TEST(CountedSetTest, AgreesWithAnOrderedSetThroughGrowthAndShrinking) {
    CountedSet counted;
    std::set<std::int64_t> truth;
    std::mt19937_64 random(11);
    auto check = [&] {
        ASSERT_EQ(counted.Size(), truth.size());
        std::vector<std::int64_t> all;
        counted.Collect(0, truth.size() + 5, all);
        ASSERT_TRUE(std::equal(all.begin(), all.end(), truth.begin(), truth.end()));
        for (int probe = 0; probe < 8; ++probe) {
            auto key = static_cast<std::int64_t>(random() % 400'000) - 1000;
            ASSERT_EQ(counted.Below(key),
                      static_cast<std::size_t>(std::distance(truth.begin(), truth.lower_bound(key))));
            auto offset = truth.empty() ? 0 : static_cast<std::size_t>(random() % truth.size());
            std::vector<std::int64_t> page;
            counted.Collect(offset, 7, page);
            auto from = std::next(truth.begin(), static_cast<std::ptrdiff_t>(offset));
            std::vector<std::int64_t> expected;
            for (auto at = from; at != truth.end() && expected.size() < 7; ++at) expected.push_back(*at);
            ASSERT_EQ(page, expected) << "offset " << offset;
        }
    };
    // Phases: grow (ascending runs as a new board loads, then random), churn, shrink to empty, grow again.
    for (int phase = 0; phase < 4; ++phase) {
        int steps = phase == 2 ? 400'000 : 150'000;
        for (int step = 0; step < steps; ++step) {
            auto key = phase == 0 && step < 50'000 ? step * 3 : static_cast<std::int64_t>(random() % 200'000);
            bool erase = phase == 2 || (phase == 1 && random() % 2 == 0);
            if (erase) {
                ASSERT_EQ(counted.Erase(key), truth.erase(key) == 1) << key;
            } else {
                ASSERT_EQ(counted.Insert(key), truth.insert(key).second) << key;
            }
            if (step % 50'000 == 0) check();
        }
        check();
    }
    for (auto key : std::vector<std::int64_t>(truth.begin(), truth.end())) ASSERT_TRUE(counted.Erase(key));
    EXPECT_EQ(counted.Size(), 0U);
    EXPECT_EQ(counted.Below(5), 0U);
    EXPECT_FALSE(counted.Erase(5));
}

TEST(RankIndexTest, NewTotalsArePlacedBehindEqualOnes) {
    RankIndex index;
    index.Set(10, 50);
    index.Set(5, 50);
    index.Set(7, 80);
    EXPECT_EQ(index.PositionOf(7), 1);
    EXPECT_EQ(index.PositionOf(5), 2);
    EXPECT_EQ(index.PositionOf(10), 3);
    // One plus the players strictly above: only 80 beats 50, giving 2.
    EXPECT_EQ(index.PositionOfTrophy(50), 2);
    EXPECT_EQ(index.PositionOfTrophy(100000), 1);
    index.Set(7, -5);
    EXPECT_EQ(index.PositionOf(7), 3);
}

}  // namespace
}  // namespace zk::server
