// The find-opponent popup in its three layouts, drawn offscreen at 16:9 and 19.5:9: loaders, rewards, the
// reveal and the match start; every way a search can fail ends in the no-connection popup with the record
// untouched; leaving the search keeps the race from starting. Screenshots go to ZIPKART_SCREENSHOT_DIR.
#include "game/match/present/find_opponent_popup.h"

#include <gtest/gtest.h>

#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/race/present/nickname_displayer.h"
#include "game/ui/present/no_connection_popup.h"
#include "tests/game/match/present/match_view_fixture.h"

namespace zk {
namespace {

using testing_support::BoxOf;
using testing_support::OpponentsAnswer;
using testing_support::Overflowing;

class FindOpponentPopupTest : public testing_support::MatchViewFixture {
  protected:
    // Drawn frames are slow: waits in the drawn test advance a tenth of a second per frame.
    static constexpr double STEP = 0.1;

    FindOpponentPopup* Search() { return dynamic_cast<FindOpponentPopup*>(popups->ActivePopup()); }
    const gfx::Texture* OpponentFlag(std::size_t slot) {
        GameObject* flag = Search()->OpponentNicknames[slot]->Owner().FindChild("Flag");
        return flag ? flag->GetComponent<Image>()->sprite.Texture().get() : nullptr;
    }
    std::string TextOf(const std::string& name) const {
        GameObject* object = Find(name);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<missing " + name + ">";
    }
    int VisibleLoaders(int slots) const {
        int n = 0;
        for (int i = 1; i <= slots; ++i) n += Visible("Loader" + std::to_string(i)) ? 1 : 0;
        return n;
    }
    // Cards, reward chips, the title's text and the cancel button: none overlaps another, all inside the
    // panel, the panel on the screen.
    void ExpectTidy(int participants) {
        GameObject& panel = Search()->Owner();
        GameObject* title = panel.FindChild("Title");
        ASSERT_NE(title, nullptr);
        auto titleBox = BoxOf(*title);
        float inset = (titleBox.right - titleBox.left - title->GetComponent<Text>()->RenderedWidth()) / 2;
        titleBox.left += inset;
        titleBox.right -= inset;
        EXPECT_FALSE(titleBox.Overlaps(BoxOf(*panel.FindChild("CancelSearchButton"))));
        std::vector<const GameObject*> parts{panel.FindChild("CancelSearchButton"), panel.FindChild("MyCard")};
        for (int i = 1; i < participants; ++i) parts.push_back(panel.FindChild("Opponent" + std::to_string(i)));
        for (int i = 1; i <= participants; ++i) parts.push_back(panel.FindChild("Reward" + std::to_string(i)));
        auto box = BoxOf(panel);
        EXPECT_TRUE(box.Inside({0, 0, static_cast<float>(width), 720})) << "the panel leaves the screen";
        testing_support::ExpectInsideAndApart(parts, box);
        EXPECT_EQ(Overflowing(panel), std::vector<std::string>{});
    }
};

class FindOpponentLayoutTest : public FindOpponentPopupTest, public ::testing::WithParamInterface<int> {};

TEST_P(FindOpponentLayoutTest, EachLayoutSearchesRevealsTheOpponentsAndStartsTheMatch) {
    // Arena 2 (300 trophies) pays 50 to the winner, down to 20 for the last place.
    struct Case {
        int participants;
        std::vector<std::string> rewards;
    };
    const Case cases[] = {
        {2, {"50", "20"}}, {4, {"50", "40", "30", "20"}}, {8, {"50", "45", "40", "35", "35", "30", "25", "20"}}};
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.participants << " racers");
            StartViews(GetParam(), PresentMode::Offscreen);
            scenes.clear();
            popups->ShowFindOpponentPopup(c.participants);
            Seconds(0.4, STEP);
            ASSERT_NE(Search(), nullptr);
            EXPECT_EQ(Search()->ParticipantCount(), c.participants);
            EXPECT_EQ(VisibleLoaders(c.participants - 1), c.participants - 1);
            for (std::size_t i = 0; i < c.rewards.size(); ++i) {
                EXPECT_EQ(TextOf("RewardText" + std::to_string(i + 1)), c.rewards[i]);
            }
            EXPECT_EQ(Search()->RewardTexts.size(), c.rewards.size());
            EXPECT_EQ(Search()->MyTrophy->text, "300");
            ASSERT_TRUE(PendingIs("find-opponent"));
            auto request = nlohmann::json::parse(http.pending.front().request.body);
            EXPECT_EQ(request["participants"], c.participants);
            Shot("find_opponent_searching_" + std::to_string(c.participants));
            ExpectTidy(c.participants);

            AnswerSigned(OpponentsAnswer(c.participants - 1));
            // The first opponent shows a second after the answer, the others after pauses of up to 0.5 s.
            double answered = GameTime();
            while (VisibleLoaders(c.participants - 1) > 0 && GameTime() - answered < 5) Frame(STEP);
            double revealed = GameTime() - answered;
            EXPECT_GE(revealed, 1.0);
            EXPECT_LE(revealed, 1.0 + 0.5 * (c.participants - 2) + STEP);
            EXPECT_TRUE(scenes.empty());
            EXPECT_EQ(Search()->OpponentTrophies[0]->text, "280");
            EXPECT_EQ(OpponentFlag(0), flags->GetCountryFlag("fr").Texture().get())
                << "the flag of FR, not the neutral one";
            EXPECT_NE(OpponentFlag(0), flags->GetCountryFlag("").Texture().get());
            Seconds(0.2, STEP);
            Shot("find_opponent_revealed_" + std::to_string(c.participants));
            ExpectTidy(c.participants);

            // The last pause, then a second before the race scene opens.
            while (scenes.empty() && GameTime() - answered - revealed < 3) Frame(STEP);
            EXPECT_LE(GameTime() - answered - revealed, 1.5 + STEP);
            EXPECT_EQ(scenes, std::vector<std::string>{"GameplayScene"});
            EXPECT_TRUE(user->IsUserInGame());
            Seconds(0.8, STEP);
            EXPECT_FALSE(popups->IsPopupActive());
            EXPECT_FALSE(popups->DarkImage->ActiveSelf());
        }
    }
}

// 16:9 and an ultra-wide 19.5:9 screen, both 720 pixels high.
INSTANTIATE_TEST_SUITE_P(Screens, FindOpponentLayoutTest, ::testing::Values(1280, 1560));

TEST_F(FindOpponentPopupTest, AFailedSearchShowsTheNoConnectionPopupAndLeavesTheRecordAlone) {
    for (const testing_support::BackendAnswer& c : testing_support::BadOpponentAnswers(4)) {
        SCOPED_TRACE(c.name);
        StartViews(1280, PresentMode::Headless);
        std::string before = store->GetString(UserController::CURRENT_USER_KEY);
        popups->ShowFindOpponentPopup(4);
        Seconds(0.4);
        Deliver(c);
        Seconds(0.6);
        EXPECT_NE(dynamic_cast<NoConnectionPopup*>(popups->ActivePopup()), nullptr);
        EXPECT_EQ(Search(), nullptr);
        Seconds(3);
        EXPECT_TRUE(scenes.empty());
        EXPECT_FALSE(user->IsUserInGame());
        EXPECT_EQ(store->GetString(UserController::CURRENT_USER_KEY), before);
    }
}

TEST_F(FindOpponentPopupTest, ThreeRacersUseTheFourRacerLayoutWithoutItsSpareSlot) {
    popups->ShowFindOpponentPopup(3);
    Seconds(0.4);
    ASSERT_NE(Search(), nullptr);
    EXPECT_EQ(Search()->OpponentParents.size(), 3u);
    EXPECT_FALSE(Visible("Opponent3"));
    EXPECT_TRUE(Visible("Reward3"));
    EXPECT_FALSE(Visible("Reward4"));
    AnswerSigned(OpponentsAnswer(2));
    // At most: a second, two pauses of up to half a second, a second.
    double answered = GameTime();
    while (scenes.empty() && GameTime() - answered < 3.2) Frame(0.05);
    EXPECT_FALSE(Visible("Loader1"));
    EXPECT_FALSE(Visible("Loader2"));
    EXPECT_EQ(scenes, std::vector<std::string>{"GameplayScene"});
}

TEST_F(FindOpponentPopupTest, WithoutAConnectionNoSearchStarts) {
    connectivity.SetConnected(false);
    popups->ShowFindOpponentPopup(4);
    Seconds(0.4);
    EXPECT_NE(dynamic_cast<NoConnectionPopup*>(popups->ActivePopup()), nullptr);
    EXPECT_TRUE(http.pending.empty());
}

TEST_F(FindOpponentPopupTest, LeavingTheSearchKeepsTheFoundMatchFromStarting) {
    // Left while the backend is still answering, and left during the reveal.
    for (bool answerFirst : {false, true}) {
        SCOPED_TRACE(answerFirst ? "during the reveal" : "while searching");
        StartViews(1280, PresentMode::Headless);
        popups->ShowFindOpponentPopup(4);
        Seconds(0.4);
        if (answerFirst) {
            AnswerSigned(OpponentsAnswer(3));
            Seconds(1.2);
        }
        Tap("CancelSearchButton");
        Seconds(0.4);
        EXPECT_FALSE(popups->IsPopupActive());
        if (!answerFirst) AnswerSigned(OpponentsAnswer(3));
        Seconds(4);
        EXPECT_TRUE(scenes.empty());
        EXPECT_FALSE(user->IsUserInGame());
        EXPECT_FALSE(popups->IsPopupActive());
    }
}

}  // namespace
}  // namespace zk
