// The leaderboard popup's lists on a board of 10,000 players: pooled rows recycled through flings, wheel and
// paging, the pinned rows of the player, short lists, the season text, tabs and flags.

#include <cmath>

#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/text.h"
#include "game/competition/present/leaderboard_item.h"
#include "tests/game/competition/competition_view_fixture.h"
#include "tests/support/ui_probe.h"

namespace zk {
namespace {

// Looks at the popup through its global list. Most tests call Open, move the scroll view and then
// check the pool of rows against the ranks it should show.
class LeaderboardViewsTest : public testing_support::CompetitionViewFixture {
  protected:
    // Both pointers are set by Open. The view belongs to the popup, so a test that closes and
    // reopens the popup has to fetch it again.
    LeaderboardScrollUI* view = nullptr;
    LeaderboardPopup* popup = nullptr;

    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void Open() {
        popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        view = &GlobalView(*popup);
        AnswerBoard();
        // The rows are built in a frame after the main page has arrived, not by the answer itself.
        Frame();
        ASSERT_TRUE(view->IsBuilt());
    }
    float ContentY() const { return view->ContentParent->AnchoredPosition().y; }
    static float Y(const LeaderboardItem& row) {
        return row.Owner().GetComponent<RectTransform>()->AnchoredPosition().y;
    }
    // Counts the row objects under the content and not the entries of the pool, so a row created
    // but left out of the pool is noticed.
    int RowObjects() const {
        int n = 0;
        for (GameObject* child : view->ContentParent->Owner().Children())
            n += child->GetComponent<LeaderboardItem>() ? 1 : 0;
        return n;
    }
    // The pool is one run of consecutive ranks, 27 apart, each row showing its rank's player and named after it.
    void ExpectConsistentPool() {
        const auto& rows = view->LeaderboardItemList();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LeaderboardItem& row = *rows[i];
            if (i > 0) {
                ASSERT_EQ(row.Order, rows[i - 1]->Order + 1);
                ASSERT_FLOAT_EQ(Y(row), Y(*rows[i - 1]) - LeaderboardScrollUI::ROW_SPACING);
            }
            ASSERT_EQ(row.Owner().Name(), "LeaderboardItem" + std::to_string(row.Order));
            // The player's row shows the nickname from the user data, while other names follow
            // from the rank, so a recycled row that kept its old text fails here.
            const std::string expected = row.IsMe ? user->GetNickname() : "P" + std::to_string(row.Order);
            ASSERT_EQ(row.NickNameText->text, expected) << "rank " << row.Order;
        }
    }
    // Flings with `speed` (canvas units a second, positive scrolls towards later ranks) until the list stops at
    // an end; pages are answered as they are asked for.
    void FlingToEnd(float speed) {
        // The frame limit turns a list that gets stuck into a failed test instead of an endless
        // one.
        for (int frame = 0; frame < 20'000; ++frame) {
            // Renews the speed every 20 frames, since the list stops moving when it waits at its
            // last rank for a page.
            if (frame % 20 == 0) view->Scroll->SetVelocity({0, speed});
            AnswerBoard();
            Frame();
            ExpectConsistentPool();
            ASSERT_EQ(RowObjects(), view->ItemCount()) << "a row was built past the pool";
            const LeaderboardItem& end =
                speed > 0 ? *view->LeaderboardItemList().back() : *view->LeaderboardItemList().front();
            // A row's place in the window is the content's offset plus its own. The first rank
            // must rest at 0 and the last at minus the window height.
            const float edge = speed > 0 ? -LeaderboardScrollUI::WINDOW_HEIGHT : 0;
            // Both the rank and the position must match: the last pooled row also touches an edge
            // in passing, and the last rank can be in the pool before it has scrolled into place.
            if (end.Order == (speed > 0 ? boardSize : 1) && std::abs(ContentY() + Y(end) - edge) < 0.01f) return;
        }
        FAIL() << "the fling never reached the end";
    }
};

// The board answers with no trophies for the player, who lands at rank 51 below the 50 rows
// received. The same 51 row objects then have to serve all 10,000 ranks in both directions.
TEST_F(LeaderboardViewsTest, AFlingThroughTenThousandRanksRecyclesThePoolAndStopsAtBothEnds) {
    Open();
    ASSERT_FALSE(view->IsLimited());
    EXPECT_EQ(view->ItemCount(), mainPageRows + 1) << "one row per received row, the player's included";
    EXPECT_EQ(RowObjects(), view->ItemCount());
    ExpectConsistentPool();
    EXPECT_FALSE(view->TopFakeMe->Owner().ActiveSelf());
    EXPECT_TRUE(view->BottomFakeMe->Owner().ActiveSelf()) << "the player's rank 51 is below the window";
    EXPECT_TRUE(view->BottomFakeMe->IsMe);

    FlingToEnd(9000);
    EXPECT_EQ(board->MaxReceivedGlobalOrder(), boardSize);
    const LeaderboardItem& last = *view->LeaderboardItemList().back();
    EXPECT_FLOAT_EQ(ContentY() + Y(last), -LeaderboardScrollUI::WINDOW_HEIGHT) << "clamped at the last rank";
    // The pinned copies stand in for the player's row when it is outside the window: the top one
    // once the list has passed it, the bottom one before it is reached.
    EXPECT_TRUE(view->TopFakeMe->Owner().ActiveSelf()) << "the player's row is far above";
    EXPECT_FALSE(view->BottomFakeMe->Owner().ActiveSelf());

    FlingToEnd(-9000);
    const LeaderboardItem& first = *view->LeaderboardItemList().front();
    EXPECT_EQ(first.Order, 1);
    EXPECT_FLOAT_EQ(ContentY() + Y(first), 0) << "clamped at the first rank";
    // Compares with the count before the frame, so the check is about new requests and not about
    // an empty queue.
    const std::size_t requests = http.pending.size();
    Frame();
    EXPECT_EQ(http.pending.size(), requests) << "nothing is asked for above rank 1";
}

class DrawnLeaderboardTest : public LeaderboardViewsTest {
  protected:
    // The mode is set in the constructor because googletest runs it before SetUp, where the
    // presentation system is created with it.
    DrawnLeaderboardTest() { mode = PresentMode::Offscreen; }
};

TEST_F(DrawnLeaderboardTest, AListScrolledPastThePlayerPinsTheirRowAtTheTop) {
    Open();
    // Scrolls until the first pooled rank is 400 or more, far below the player's rank 51. The
    // limit of 600 frames ends the loop if the list does not move.
    for (int frame = 0; frame < 600 && view->LeaderboardItemList().front()->Order < 400; ++frame) {
        view->Scroll->SetVelocity({0, 3000});
        AnswerBoard();
        Frame();
    }
    // Stops the list and runs one more frame, so the picture and the checks see rows at rest.
    view->Scroll->StopMovement();
    Frame();
    ExpectConsistentPool();
    EXPECT_TRUE(view->TopFakeMe->Owner().ActiveSelf());
    EXPECT_FALSE(view->BottomFakeMe->Owner().ActiveSelf());
    const auto file = testing_support::ShotDir() / "leaderboard_scrolled_top_fake_me.png";
    EXPECT_TRUE(present->SaveScreenshot(file)) << file;
}

TEST_F(LeaderboardViewsTest, TheWheelScrollsAndPagesOneRequestAtATime) {
    Open();
    const float before = ContentY();
    view->Scroll->OnScroll({0, -3});
    Frame();
    EXPECT_GT(ContentY(), before) << "turning the wheel towards the player shows later ranks";
    // No request is answered during these 200 turns, so the list runs out of rows and keeps
    // pushing against its end; a second request would break the limit of one.
    for (int i = 0; i < 200; ++i) {
        view->Scroll->OnScroll({0, -5});
        Frame();
        EXPECT_LE(http.pending.size(), 1u);
    }
    EXPECT_EQ(http.pending.size(), 1u) << "the list waits at its last rank for the next page";
    AnswerBoard();
    Frame();
    // The 50 rows of the main page and the player make 51, and a single page is added to that.
    EXPECT_EQ(board->MaxReceivedGlobalOrder(), mainPageRows + 1 + LeaderboardController::PAGE_ROWS);
    ExpectConsistentPool();
}

// A list of 19 rows, the player included, gets one object for each row and does not scroll.
// Together with the next test it fixes the boundary: 20 rows are recycled.
TEST_F(LeaderboardViewsTest, ShortListsShowEveryRowWithoutRecycling) {
    // Set before Open, which answers the main page from these numbers.
    boardSize = 18;
    mainPageRows = 18;
    Open();
    EXPECT_TRUE(view->IsLimited()) << "18 rows and the player make 19";
    EXPECT_EQ(RowObjects(), 19);
    EXPECT_FALSE(view->Scroll->vertical);
    EXPECT_FALSE(view->TopFakeMe->Owner().ActiveSelf());
    EXPECT_FALSE(view->BottomFakeMe->Owner().ActiveSelf());
    // Pushes the list although vertical scrolling is off, to show that this does not trigger
    // paging either.
    view->Scroll->SetVelocity({0, 5000});
    Seconds(1);
    EXPECT_TRUE(http.pending.empty()) << "a short list asks for no page";

    auto& local = *popup->LocalLeaderboardTab->GetComponent<LocalLeaderboardScrollUI>();
    popup->OnTabClicked(LeaderboardPopup::LOCAL_TAB);
    // The country list needs a frame after its tab opens before its rows can be checked.
    Frame();
    ASSERT_TRUE(local.IsLimited());
    EXPECT_EQ(local.LeaderboardItemList().size(), 4u) << "three country rows and the player";
    // The content is exactly as tall as its rows.
    EXPECT_FLOAT_EQ(local.ContentParent->Size().y, 4 * LeaderboardScrollUI::ROW_SPACING);
}

TEST_F(LeaderboardViewsTest, TwentyRowsMakeARecycledList) {
    boardSize = 19;
    mainPageRows = 19;
    Open();
    EXPECT_FALSE(view->IsLimited());
    EXPECT_EQ(view->ItemCount(), 20);
}

// From one day on, whole days are shown and the rest is cut off: 27 hours give "1 day left". Below
// that the clock is shown, so 18189 seconds read 05:03:09. Zero and negative times both mean that
// the season is over.
TEST_F(LeaderboardViewsTest, TheSeasonTextCountsDaysThenTheClock) {
    const std::pair<int, const char*> cases[] = {
        {27 * 3600, "1 day left"}, {2 * 86400, "2 days left"}, {5 * 3600 + 3 * 60 + 9, "05:03:09 left"},
        {1, "00:00:01 left"},      {0, "Season End"},          {-40, "Season End"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(LeaderboardScrollUI::FormatLeftTime(seconds), text) << seconds;
    Open();
    EXPECT_EQ(view->LeftTimeText->text, "3 days left");
}

TEST_F(LeaderboardViewsTest, TabsSwitchButNotWhileTheTournamentTabLoads) {
    tournament->SetActiveTournament("t1");
    // The last joined tournament is the active one, so there is nothing new and the popup opens on
    // the global tab.
    user->SetLastJoinedTournamentId("t1", "g1");
    popup = OpenPopup();
    ASSERT_EQ(popup->OpenTab(), LeaderboardPopup::GLOBAL_TAB) << "nothing new to join: the global list opens";
    popup->OnTabClicked(LeaderboardPopup::TOURNAMENT_TAB);
    // The request for the standings is left unanswered, which keeps the tab loading while the
    // clicks below are tried.
    Frame();
    ASSERT_TRUE(popup->TournamentPreloader->ActiveInHierarchy()) << "the standings are being fetched";
    popup->OnTabClicked(LeaderboardPopup::LOCAL_TAB);
    EXPECT_EQ(popup->OpenTab(), LeaderboardPopup::TOURNAMENT_TAB);
    popup->OnTabClicked(7);
    EXPECT_EQ(popup->OpenTab(), LeaderboardPopup::TOURNAMENT_TAB);

    // The active id now differs from the last joined "t1", which is what makes the popup open on
    // the tournament tab.
    tournament->SetActiveTournament("t2");
    popups->CloseActivePopup(true);
    // Lets frames pass after closing, before the popup is opened again.
    Seconds(0.5);
    popup = OpenPopup();
    EXPECT_EQ(popup->OpenTab(), LeaderboardPopup::TOURNAMENT_TAB) << "a new tournament runs: its tab opens";
}

TEST_F(LeaderboardViewsTest, RowsShowTheLowerCaseCodesFlagAndThePlayersRowThePlayersFlag) {
    Frame();  // the flag map fills on the controller's first frame
    const auto known = flags->GetCountryFlag("de").Texture();
    ASSERT_NE(known, nullptr);
    const auto unknown = flags->GetCountryFlag("unknown").Texture();
    EXPECT_NE(known, unknown);
    // The lookup matches lower-case codes exactly and gives the unknown flag for all others.
    // Lowering the case is therefore the job of the row that asks, which the last part of this
    // test checks.
    for (const char* code : {"", "DE", "De", "xx", "unknown"}) {
        EXPECT_EQ(flags->GetCountryFlag(code).Texture(), unknown) << "'" << code << "'";
    }
    EXPECT_TRUE(flags->HasCountry("de"));
    EXPECT_TRUE(flags->HasCountry("tr"));
    // The name "unknown" has a picture but does not count as a country, so a caller can tell a
    // real flag from the substitute.
    for (const char* code : {"DE", "", "unknown", "_unknown", "xx"}) EXPECT_FALSE(flags->HasCountry(code)) << code;

    Open();
    const LeaderboardItem* odd = nullptr;
    for (const auto& row : view->LeaderboardItemList()) {
        // Odd ranks have the code "DE" in the fixture. The player's row is skipped because rank 51
        // is odd too but shows the player's own country. The loop ends with the last match, rank
        // 49.
        if (!row->IsMe && row->Order % 2 == 1) odd = row.Get();
    }
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->FlagImage->sprite.Texture(), known) << "an upper-case DE shows the flag of de";
    EXPECT_EQ(view->BottomFakeMe->FlagImage->sprite.Texture(), flags->GetCountryFlag(user->GetCountryCode()).Texture());
}

}  // namespace
}  // namespace zk
