// The tournament tab of the leaderboard popup over the scripted backend: joining, the running standings with
// the countdown that closes the popup, the final standings and the claim counted once, failed joins.

#include <nlohmann/json.hpp>

#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/competition/present/tournament_item.h"
#include "game/competition/present/tournament_scroll_ui.h"
#include "tests/game/competition/competition_view_fixture.h"

namespace zk {
namespace {

class TournamentTabTest : public testing_support::CompetitionViewFixture {
  protected:
    LeaderboardPopup* popup = nullptr;
    TournamentScrollUI* tab = nullptr;

    void SetUp() override {
        CompetitionViewFixture::SetUp();
        user->ResetUserForFacebookLogin("me", "pw");
    }
    // `count` entries in rank order, the player at `myPlace` (0: absent); entry i has 100 − 3 i crowns.
    std::string Standings(const std::string& id, int endDate, int count, int myPlace) {
        nlohmann::json rows = nlohmann::json::array();
        for (int place = 1; place <= count; ++place) {
            // Crowns fall by 3 with each place, so no two rows tie: place 1 has 97, place 8 has 76
            // and place 9 has 73.
            rows.push_back({{"tournamentId", id},
                            {"groupId", "g1"},
                            {"userId", place == myPlace ? "me" : "u" + std::to_string(place)},
                            {"nickname", "N" + std::to_string(place)},
                            {"country", "IT"},
                            {"earnedCrown", 100 - 3 * place}});
        }
        return nlohmann::json{{"salt", "77"},    {"success", true},    {"tournamentId", id},
                              {"groupId", "g1"}, {"endDate", endDate}, {"leaderboard", rows}}
            .dump();
    }
    // A fatal ASSERT may only stand in a function that returns void, so the popup and its tab are
    // handed back through the fixture's fields.
    void OpenTab() {
        popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        popup->OnTabClicked(LeaderboardPopup::TOURNAMENT_TAB);
        tab = popup->WeeklyTournamentTab->GetComponent<TournamentScrollUI>();
        Frame();
        // The main-page request isn't the tab's own. It is dropped after the frame, so that tests
        // which count pending requests or expect none see just what the tab sent.
        http.pending.erase(std::remove_if(http.pending.begin(), http.pending.end(),
                                          [](const auto& p) { return p.request.url.ends_with("get-main-page"); }),
                           http.pending.end());
    }
    // Rows come in child order, so the row for a place is found at index place - 1.
    std::vector<TournamentItem*> Rows(RectTransform& parent) {
        std::vector<TournamentItem*> rows;
        for (GameObject* child : parent.Owner().Children()) {
            // An object marked for destruction can still be listed as a child. Counting it would
            // mix the rows of an earlier list with the current ones.
            if (auto* row = child->GetComponent<TournamentItem>(); row && !child->IsBeingDestroyed())
                rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(TournamentTabTest, JoiningShowsTheGroupAroundThePlayerWithRewardsAndTheNextCompetitor) {
    tournament->SetActiveTournament("t5");
    OpenTab();
    ASSERT_EQ(popup->OpenTab(), LeaderboardPopup::TOURNAMENT_TAB);
    ASSERT_TRUE(PendingIs("join-tournament"));
    EXPECT_TRUE(popup->TournamentPreloader->ActiveInHierarchy());
    // Twelve rows with the player at place 9 put places on both sides of the player and reach past
    // the last rewarded place, 10.
    AnswerSigned(Standings("t5", deviceUtc + 3600, 12, 9));
    Frame();
    EXPECT_FALSE(popup->TournamentPreloader->ActiveInHierarchy());
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "t5");
    EXPECT_EQ(tab->MyOrder(), 9);
    EXPECT_EQ(tournament->MyPoint, 100 - 27);
    EXPECT_EQ(tournament->NextCompetitorPoint, 100 - 24) << "the crowns of the row above";
    // The offset is 90 for d = 8 and 0 for d = 5, as in the three-row test below, which fits 30
    // units for each step past 5. The height of 360 is likewise 12 rows of 30.
    EXPECT_FLOAT_EQ(tab->ContentParent->AnchoredPosition().y, 90) << "d = clamp(9, 5, 8) = 8";
    EXPECT_FLOAT_EQ(tab->ContentParent->Size().y, 360);
    EXPECT_TRUE(tab->IsCountdownRunning());
    EXPECT_EQ(tab->EndTimeText->text, "1h Left");
    auto rows = Rows(*tab->ContentParent);
    ASSERT_EQ(rows.size(), 12u);
    // The places sit on both sides of each border: 3 and 4, where the badge shrinks and the reward
    // halves, then 10 and 11, where the badge disappears and the reward drops to 0.
    const struct {
        int place;
        bool badge;
        float scale;
        const char* reward;
    } badges[] = {
        {3, true, 1.18f, "5000"}, {4, true, 0.95f, "2500"}, {10, true, 0.95f, "500"}, {11, false, 0.95f, "0"}};
    for (const auto& b : badges) {
        const TournamentItem& row = *rows[static_cast<std::size_t>(b.place - 1)];
        EXPECT_EQ(row.RewardParent->ActiveSelf(), b.badge) << b.place;
        EXPECT_FLOAT_EQ(row.RewardParent->GetTransform().LocalScale().x, b.scale) << b.place;
        EXPECT_EQ(row.RewardText->text, b.reward) << b.place;
    }
    EXPECT_TRUE(rows[8]->IsMe);
    EXPECT_TRUE(rows[8]->Highlighter->ActiveSelf());
}

TEST_F(TournamentTabTest, AFailedJoinIsTriedAgainAfterAPause) {
    tournament->SetActiveTournament("t5");
    OpenTab();
    ASSERT_TRUE(PendingIs("join-tournament"));
    http.Fail();
    // The pause is measured in game time from the failure. The loop gives up after 10 seconds, so
    // a retry that never comes fails the next check instead of hanging the test.
    const double failed = GameTime();
    while (!PendingIs("join-tournament") && GameTime() - failed < 10) Frame();
    ASSERT_TRUE(PendingIs("join-tournament"));
    // The request can only be noticed at the end of a frame, hence the tolerance.
    EXPECT_NEAR(GameTime() - failed, TournamentScrollUI::JOIN_RETRY_SECONDS, 0.05);
    EXPECT_TRUE(popup->TournamentPreloader->ActiveInHierarchy());
    AnswerSigned(Standings("t5", deviceUtc + 60, 3, 1));
    Frame();
    EXPECT_EQ(tournament->NextCompetitorPoint, 0) << "the leader has no one above";
    EXPECT_FLOAT_EQ(tab->ContentParent->AnchoredPosition().y, 0) << "three rows: d = 5";
}

TEST_F(TournamentTabTest, TheCountdownClosesThePopupAtTheEnd) {
    tournament->SetActiveTournament("t5");
    OpenTab();
    AnswerSigned(Standings("t5", deviceUtc + 2, 5, 2));
    Frame();
    ASSERT_TRUE(tab->IsCountdownRunning());
    // The clock jumps 3 seconds against an end 2 seconds ahead, so the time left is already
    // negative, -1, when the countdown next looks. The loop allows it up to 100 frames to do so.
    deviceUtc += 3;
    for (int frame = 0; frame < 100 && tab->IsCountdownRunning(); ++frame) Frame();
    EXPECT_FALSE(tab->IsCountdownRunning());
    EXPECT_EQ(tab->EndTimeText->text, "Tournament completed!");
    Seconds(0.5);  // the popup fades out and is gone
    EXPECT_EQ(popups->ActivePopup(), nullptr);
    EXPECT_FALSE(popups->DarkImage->ActiveSelf());
}

TEST_F(TournamentTabTest, AFinishedTournamentIsClaimedOnceThenTheNewOneJoined) {
    // The player still holds t4 while t5 runs. The tab has to settle the old one first, so it
    // fetches t4 and joins t5 only after the claim.
    user->SetLastJoinedTournamentId("t4", "g1");
    tournament->SetActiveTournament("t5");
    // The gold is compared with its starting amount, so the test doesn't depend on what a new
    // profile is given.
    const int gold = user->GetGold();
    OpenTab();
    ASSERT_TRUE(PendingIs("get-tournament"));
    // An end date 100 seconds in the past makes the standings final. Place 3 is rewarded, so the
    // claim button appears and not the one for the next tournament.
    AnswerSigned(Standings("t4", deviceUtc - 100, 6, 3));
    Frame();
    EXPECT_EQ(tab->EndTimeText->text, "Tournament completed!");
    EXPECT_TRUE(tab->ClaimParent->ActiveSelf());
    EXPECT_FALSE(tab->NextParent->ActiveSelf());
    EXPECT_EQ(tab->ClaimRewardText->text, "5000");

    tab->OnClaimButtonClicked();
    EXPECT_FALSE(tab->InputGroup->interactable);
    // Calling the handler directly goes past the disabled input group, so this shows that the
    // handler itself refuses a second claim while the first is under way.
    tab->OnClaimButtonClicked();
    ASSERT_EQ(http.pending.size(), 1u) << "a second tap during the request does nothing";
    ASSERT_TRUE(PendingIs("claim-tournament"));
    // The claim must name the held tournament, not the active t5.
    auto claim = nlohmann::json::parse(http.pending.front().request.body);
    EXPECT_EQ(claim["tournamentId"], "t4");
    AnswerSigned(R"({"salt":"77","success":true,"rewardGold":5000,"order":3})");
    EXPECT_EQ(user->GetGold(), gold + 5000);
    EXPECT_TRUE(tab->InputGroup->interactable);
    ASSERT_TRUE(PendingIs("join-tournament")) << "the running tournament is joined next";
    AnswerSigned(Standings("t5", deviceUtc + 600, 4, 4));
    Frame();
    EXPECT_FALSE(tab->ClaimParent->ActiveSelf());
    EXPECT_TRUE(tab->ActiveList->ActiveSelf());
    EXPECT_EQ(Rows(*tab->ContentParent).size(), 4u);
    // The claim stays used up even after t5 has been joined and its rows are shown.
    tab->OnClaimButtonClicked();
    EXPECT_TRUE(http.pending.empty()) << "one claim per tab";
}

TEST_F(TournamentTabTest, APlaceWithoutRewardOffersTheNextTournamentAndNoneRunningSaysSo) {
    user->SetLastJoinedTournamentId("t4", "g1");
    tournament->SetActiveTournament("t5");
    OpenTab();
    // Place 12 lies beyond the last rewarded place, 10, so there is nothing to claim and the tab
    // offers the next tournament.
    AnswerSigned(Standings("t4", deviceUtc - 100, 14, 12));
    Frame();
    EXPECT_FALSE(tab->ClaimParent->ActiveSelf());
    EXPECT_TRUE(tab->NextParent->ActiveSelf());

    // The first popup must be gone before the second opens, so that the tab starts afresh with no
    // tournament active and sends no request.
    popups->CloseActivePopup(true);
    Seconds(0.5);
    tournament->SetActiveTournament("");
    OpenTab();
    EXPECT_EQ(tab->EndTimeText->text, "No Active Tournament!");
    EXPECT_FALSE(popup->TournamentPreloader->ActiveInHierarchy());
    EXPECT_TRUE(http.pending.empty());
}

}  // namespace
}  // namespace zk
