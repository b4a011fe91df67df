/*
 * Checks how a leaderboard list combines rows from the backend with the player's own row, which is
 * placed by the trophy count known locally. A main page rebuilds the list around that row, and
 * later pages only fill ranks that are still free. Most checks turn the list into a short text of
 * ranks and ids, so that a shifted, lost or doubled row shows at once. The player's id is "me" in
 * the rows, while their current row prints as "ME".
 */
#include "game/competition/leaderboard_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk {
namespace {

// The nickname is derived from the id and the country is fixed, as the tests place rows by id,
// rank and trophies.
PlayerDTO Row(const std::string& id, int order, int trophy) {
    return PlayerDTO{id, order, "name-" + id, trophy, "DE"};
}

// "order:id" for every stored order from Min to Max, "order:-" for a missing one.
std::string Stored(const LeaderboardList& list) {
    std::string out;
    // Walks ranks rather than stored rows, so a gap inside the list is visible. For an empty list
    // the result depends on EMPTY_MIN lying above EMPTY_MAX or on Find returning null.
    for (int order = list.Min(); order <= list.Max(); ++order) {
        const Player* p = list.Find(order);
        out += (out.empty() ? "" : " ") + std::to_string(order) + ":" + (p ? (p->IsMyPlayer ? "ME" : p->Id) : "-");
    }
    return out;
}

// The player goes before the first row with as many trophies or fewer, and rows from there move
// down until a free rank takes up the shift. With 950 trophies and an old row at rank 2, a moves
// from 1 to 2 while c stays at 3.
TEST(LeaderboardListTest, TheMainPageIsMergedWithThePlayersRowByTrophies) {
    const std::vector<PlayerDTO> top = {Row("a", 1, 900), Row("b", 2, 800), Row("c", 3, 700)};
    // The backend's copy of the player's row still says 800 trophies, so it must give way to the
    // count passed to the merge.
    const std::vector<PlayerDTO> withMe = {Row("a", 1, 900), Row("me", 2, 800), Row("c", 3, 700)};
    const struct {
        const char* name;
        std::vector<PlayerDTO> rows;
        int trophy;
        const char* stored;
        int myOrder;
    } cases[] = {
        {"placed before an equal count, the rest move down", top, 800, "1:a 2:ME 3:b 4:c", 2},
        {"lost trophies: own stale row dropped, appended", withMe, 650, "1:a 2:c 3:ME", 3},
        {"gained a little: placed at the stale row's place", withMe, 850, "1:a 2:ME 3:c", 2},
        {"gained a lot: rows above the old place move down", withMe, 950, "1:ME 2:a 3:c", 1},
        {"below everyone", top, 100, "1:a 2:b 3:c 4:ME", 4},
        {"an empty list", {}, 300, "1:ME", 1},
        {"out of rank order", {Row("c", 3, 700), Row("a", 1, 900), Row("b", 2, 800)}, 750, "1:a 2:b 3:ME 4:c", 3},
        {"a repeated id and a repeated order count once",
         {Row("a", 1, 900), Row("a", 2, 900), Row("b", 2, 800), Row("x", 2, 800), Row("c", 3, 700)},
         750,
         "1:a 2:b 3:ME 4:c",
         3},
        {"the own row twice",
         {Row("a", 1, 900), Row("me", 2, 800), Row("me", 3, 800), Row("c", 4, 700)},
         650,
         "1:a 2:-  3:c 4:ME",
         4},
    };
    for (const auto& c : cases) {
        LeaderboardList list;
        // In the case with two own rows, both are dropped but c moves up one rank only, from 4 to
        // 3. Rank 2 is left without a player, and the player follows at 4.
        list.MergeMainPage(c.rows, {"me", "Me", "tr", c.trophy});
        std::string expected = c.stored;
        // Blanks are removed from both texts, so spacing in the table does not matter.
        std::erase(expected, ' ');
        std::string got = Stored(list);
        std::erase(got, ' ');
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(list.MyOrder(), c.myOrder) << c.name;
        ASSERT_NE(list.Find(list.MyOrder()), nullptr) << c.name;
        EXPECT_EQ(list.Find(list.MyOrder())->Trophy, c.trophy) << c.name;
    }
}

TEST(LeaderboardListTest, APageAddsRowsRenamesTheOwnStaleRowAndKeepsWhatIsStored) {
    LeaderboardList list;
    list.MergeMainPage({Row("a", 1, 900), Row("b", 2, 800)}, {"me", "Me", "tr", 500});
    ASSERT_EQ(Stored(list), "1:a 2:b 3:ME");
    // Rank 3 is held by the player, so x is dropped. The player's old row at rank 5 is kept under
    // a substitute nickname, because removing it would leave a gap in the ranks.
    list.AddPage({Row("x", 3, 450), Row("y", 4, 400), Row("me", 5, 300)}, "me");
    EXPECT_EQ(Stored(list), "1:a 2:b 3:ME 4:y 5:me") << "an order already held is kept";
    EXPECT_EQ(list.Find(5)->Nickname, LeaderboardList::OWN_STALE_ROW_NICKNAME);
    // Only the row placed by the main page counts as the player's, so the list never shows two.
    EXPECT_FALSE(list.Find(5)->IsMyPlayer);
    EXPECT_EQ(list.Find(4)->CountryCode, "DE");
    // An empty page is valid and changes nothing.
    list.AddPage({}, "me");
    EXPECT_EQ(list.Count(), 5);

    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Min(), LeaderboardList::EMPTY_MIN);
    EXPECT_EQ(list.Max(), LeaderboardList::EMPTY_MAX);
}

TEST(LeaderboardListTest, ASecondMainPageReplacesTheFirst) {
    LeaderboardList list;
    list.MergeMainPage({Row("a", 1, 900), Row("b", 2, 800), Row("c", 3, 700)}, {"me", "Me", "tr", 100});
    // If the first page's rows stayed, b and c would still be listed and the player would appear
    // at rank 4 as well.
    list.MergeMainPage({Row("a", 1, 900)}, {"me", "Me", "tr", 950});
    EXPECT_EQ(Stored(list), "1:ME 2:a");
    EXPECT_EQ(list.MyOrder(), 1);
}

}  // namespace
}  // namespace zk
