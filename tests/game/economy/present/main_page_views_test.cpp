// The main page's gift buttons and the top bar over a scripted backend: the countdowns, the crown bar, claims
// that go out once however often the button is hit, and the coin animation that counts the gold up.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/gift_controller.h"
#include "game/economy/present/crown_gift_ui.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/free_gift_ui.h"
#include "game/economy/present/top_bar_ui.h"
#include "tests/game/match/present/match_view_fixture.h"

namespace zk {
namespace {

// Tests change `gifts`, `user` or the device clock and then run 1.1 s of frames, because the gift
// buttons pick up such changes within a second rather than at once. The gold counter is separate
// from the balance: it can be frozen and then lags behind the record until it is released.
class MainPageViewsTest : public testing_support::MatchViewFixture {
  protected:
    void SetUp() override {
        MatchViewFixture::SetUp();
        StartPage(1280, PresentMode::Headless);
    }
    // The stored racer has 2000 gold; the gifts wait an hour and two and the bar holds 7 crowns until a test says.
    void StartPage(int screenWidth, PresentMode mode) {
        StartViews(screenWidth, mode);
        gifts = &network->Owner().AddComponent<GiftController>();
        gifts->Init({&time, network, user, nullptr});
        // 3,720 s reads "1h 2m " and 7,260 s reads "2h 1m ", so the two countdowns cannot be
        // mistaken for each other.
        gifts->SetNextFreeGiftTime(deviceUtc + 3720);
        gifts->SetNextCrownGiftTime(deviceUtc + 7260);
        gifts->SetCrownLevel(7);
        EconomyLinks links;
        links.user = user;
        links.network = network;
        links.gifts = gifts;
        links.popups = popups;
        GameObject& canvas = ui::CreateCanvas(*engine, "MenuCanvas", 0).Owner();
        GameObject& page = ui::CreateStretched(canvas, "MainPage", {0, 0}, {1, 1}).Owner();
        bar = &BuildMainPageViews(*engine, page, links);
        // Brings the counter to the stored 2,000, the starting value that the counting tests
        // expect.
        bar->UpdateGold();
        Seconds(0.1);
    }
    // A missing gift or part counts as not shown.
    bool Shown(const std::string& gift, const char* part) const {
        GameObject* root = Find(gift);
        GameObject* object = root ? root->FindChild(part) : nullptr;
        return object && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& gift, const char* part) const {
        GameObject* object = Find(gift)->FindChild(part);
        return object ? object->GetComponent<Text>()->text : "<none>";
    }
    bool Interactable(const char* gift) const { return Find(gift)->GetComponent<Button>()->interactable; }
    // The distinct values the gold counter shows while frames of 1/120 s run for `seconds`.
    std::vector<int> CounterOver(double seconds) {
        // The list opens with the value shown before the first frame, so a counter that never
        // moves gives a list of one.
        std::vector<int> shown{bar->ShownGold()};
        for (int i = 0; i < static_cast<int>(seconds * 120); ++i) {
            Frame(1.0 / 120.0);
            // Each value is compared with the last one recorded, so a counter that jumped back
            // would show up as a further entry. The short frames keep the arrivals of two coins
            // from merging into one step.
            if (bar->ShownGold() != shown.back()) shown.push_back(bar->ShownGold());
        }
        return shown;
    }
    std::string FreeGiftAnswer(int gold, int reward, int next) {
        // `gold` is the new total and `reward` the part of it just won; `next` is an absolute
        // time, not a delay.
        return R"({"salt":"77","success":true,"gold":)" + std::to_string(gold) + R"(,"rewardedGold":)" +
               std::to_string(reward) + R"(,"currentTime":)" + std::to_string(deviceUtc) + R"(,"nextFreeGiftTime":)" +
               std::to_string(next) + "}";
    }

    // Neither pointer owns its object; both are null until StartPage has run.
    GiftController* gifts = nullptr;
    TopBarUI* bar = nullptr;
};

TEST_F(MainPageViewsTest, WaitingGiftsCountDownAndTheFreeGiftOpensOnTheServersTime) {
    EXPECT_EQ(bar->GoldText->text, "2,000");
    EXPECT_FALSE(Interactable("FreeGiftUI"));
    EXPECT_TRUE(Shown("FreeGiftUI", "NextInText"));
    EXPECT_FALSE(Shown("FreeGiftUI", "OpenText"));
    EXPECT_EQ(TextOf("FreeGiftUI", "TimeText"), "1h 2m ");
    EXPECT_FALSE(Interactable("CrownGiftUI"));
    EXPECT_TRUE(Shown("CrownGiftUI", "TimeText"));
    // While the gift's time is still ahead the countdown takes the place of the bar, even though 7
    // crowns are already in it.
    EXPECT_FALSE(Shown("CrownGiftUI", "FillBarParent"));
    EXPECT_EQ(TextOf("CrownGiftUI", "TimeText"), "2h 1m ");

    deviceUtc += 3720;  // the gift's time, to the second: claimable
    // Longer than the one-second refresh, so at least one refresh falls after the clock was moved.
    Seconds(1.1);
    EXPECT_TRUE(Interactable("FreeGiftUI"));
    EXPECT_TRUE(Shown("FreeGiftUI", "OpenText"));
    EXPECT_FALSE(Shown("FreeGiftUI", "TimeText"));
    EXPECT_FALSE(Shown("FreeGiftUI", "NextInText"));
}

TEST_F(MainPageViewsTest, AFreeGiftClaimGoesOutOnceAndItsCoinsCountTheCounterUp) {
    gifts->SetNextFreeGiftTime(deviceUtc);
    Seconds(1.1);
    Tap("FreeGiftUI");
    ASSERT_TRUE(PendingIs("claim-free-gift"));
    EXPECT_TRUE(Shown("FreeGiftUI", "Loading"));
    Tap("FreeGiftUI");
    EXPECT_EQ(http.pending.size(), 1u) << "a double tap claims once";
    // The counter is frozen as soon as the claim goes out. Otherwise the new balance would show at
    // once when the answer comes, and the coins would have nothing left to count.
    EXPECT_TRUE(bar->IsGoldFrozen());
    AnswerSigned(FreeGiftAnswer(2252, 252, deviceUtc + 4 * 3600 + 300));
    // The record takes the full amount immediately; the counter is still at 2,000 here and catches
    // up during the next two seconds.
    EXPECT_EQ(user->GetGold(), 2252);
    // Five coins of 50 each, then the remainder of 252 / 5 with the release.
    EXPECT_EQ(CounterOver(2), (std::vector<int>{2000, 2050, 2100, 2150, 2200, 2250, 2252}));
    EXPECT_FALSE(bar->IsGoldFrozen());
    EXPECT_EQ(bar->GoldText->text, "2,252");
    // The label carries the whole reward, not the share of 50 that one coin brings.
    EXPECT_EQ(bar->CollectAmountText->text, "+252");
    EXPECT_FALSE(Shown("FreeGiftUI", "Loading"));
    EXPECT_FALSE(Interactable("FreeGiftUI"));
    EXPECT_EQ(TextOf("FreeGiftUI", "TimeText"), "4h 5m ");
}

TEST_F(MainPageViewsTest, AFailedClaimUnfreezesTheCounterAndLeavesTheGiftClaimable) {
    gifts->SetNextFreeGiftTime(deviceUtc);
    Seconds(1.1);
    Tap("FreeGiftUI");
    ASSERT_TRUE(PendingIs("claim-free-gift"));
    user->SetGold(2100);  // a balance change while frozen does not reach the counter
    bar->UpdateGold();
    EXPECT_EQ(bar->ShownGold(), 2000);
    http.Fail();
    Frame();
    EXPECT_FALSE(bar->IsGoldFrozen());
    // Releasing the counter also refreshes it from the record, so the change to 2,100 that was
    // held back appears without another UpdateGold.
    EXPECT_EQ(bar->ShownGold(), 2100);
    EXPECT_TRUE(Interactable("FreeGiftUI"));
    EXPECT_TRUE(Shown("FreeGiftUI", "OpenText"));
    Tap("FreeGiftUI");
    EXPECT_TRUE(PendingIs("claim-free-gift")) << "the player can try again";
}

TEST_F(MainPageViewsTest, TheCrownBarFillsUntilTenCrownsOpenTheGiftWhichResetsIt) {
    gifts->SetNextCrownGiftTime(deviceUtc);
    Seconds(1.1);
    EXPECT_TRUE(Interactable("CrownGiftUI"));
    EXPECT_TRUE(Shown("CrownGiftUI", "FillBarParent"));
    EXPECT_FALSE(Shown("CrownGiftUI", "OpenText"));
    EXPECT_FALSE(Shown("CrownGiftUI", "TimeText"));
    auto* crown = Find("CrownGiftUI")->GetComponent<CrownGiftUI>();
    // A full bar is 700 wide, so 7 of 10 crowns give 490; the height does not depend on the level.
    EXPECT_FLOAT_EQ(crown->FillBar->Size().x, 490);
    EXPECT_FLOAT_EQ(crown->FillBar->Size().y, 146);
    EXPECT_EQ(crown->FillBarText->text, "7/10");
    // The button is interactable before the bar is full, so it is the claim itself that has to
    // turn the tap down.
    Tap("CrownGiftUI");
    EXPECT_TRUE(http.pending.empty()) << "the bar is not full: the tap does nothing";

    gifts->SetCrownLevel(10);  // crowns won elsewhere show within a second
    Seconds(1.1);
    EXPECT_TRUE(Shown("CrownGiftUI", "OpenText"));
    EXPECT_FALSE(Shown("CrownGiftUI", "FillBarParent"));
    Tap("CrownGiftUI");
    ASSERT_TRUE(PendingIs("claim-crown-gift"));
    AnswerSigned(R"({"salt":"77","success":true,"crownLevel":0,"gold":3000,"rewardedGold":0,"currentTime":)" +
                 std::to_string(deviceUtc) + R"(,"nextCrownGiftTime":)" + std::to_string(deviceUtc + 60) + "}");
    Frame();
    EXPECT_EQ(gifts->CrownLevel(), 0);
    EXPECT_FALSE(bar->IsGoldFrozen()) << "no reward: the counter is released at once";
    EXPECT_EQ(bar->ShownGold(), 3000);
    EXPECT_TRUE(Shown("CrownGiftUI", "TimeText"));
    // Once the minute has passed the countdown gives way to the bar again, now empty because the
    // answer set the level to 0.
    deviceUtc += 60;
    Seconds(1.1);
    EXPECT_EQ(crown->FillBarText->text, "0/10");
    EXPECT_FLOAT_EQ(crown->FillBar->Size().x, 0);
}

TEST_F(MainPageViewsTest, ARewardTooSmallToShareJumpsToTheBalanceAtTheEnd) {
    // The same order as in a claim: freeze, change the balance, then send the coins. Without the
    // freeze first, the counter could reach 2,003 before any coin flies.
    bar->FreezeGoldUI(true);
    user->SetGold(2003);
    // Shared among five coins, 3 / 5 is 0 in integers, so no coin moves the counter and the
    // release at the end adds all 3.
    bar->CollectCoin(3);
    EXPECT_EQ(CounterOver(2), (std::vector<int>{2000, 2003}));
}

// The look at 16:9 and 19.5:9: both gifts ready, both counting down, and coins mid-flight.
class MainPageLookTest : public MainPageViewsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        // The fixture only: the page starts at this test's size and mode, not at the default one.
        MatchViewFixture::SetUp();  // NOLINT(bugprone-parent-virtual-call)
        StartPage(GetParam(), PresentMode::Offscreen);
    }
};

TEST_P(MainPageLookTest, GiftsAndTheTopBarFitTheirBoxes) {
    Shot("gifts_counting_down");
    EXPECT_EQ(testing_support::Overflowing(*Find("MenuCanvas")), std::vector<std::string>{});
    gifts->SetNextFreeGiftTime(deviceUtc);
    gifts->SetNextCrownGiftTime(deviceUtc);
    gifts->SetCrownLevel(10);
    Seconds(1.1);
    Shot("gifts_ready");
    EXPECT_EQ(testing_support::Overflowing(*Find("MenuCanvas")), std::vector<std::string>{});
    // The gift's time has come but the bar is short again, which brings up the third layout: the
    // fill bar, after the countdown and the open state.
    gifts->SetCrownLevel(7);
    Seconds(1.1);
    EXPECT_EQ(testing_support::Overflowing(*Find("MenuCanvas")), std::vector<std::string>{});

    bar->FreezeGoldUI(true);
    user->SetGold(2500);
    bar->CollectCoin(500);
    // Long enough for the coins to be under way and short enough that none has landed; a change to
    // the flight's timing has to keep this moment between the two.
    Seconds(0.7);
    Shot("coin_flight");
    EXPECT_EQ(bar->ShownGold(), 2000) << "no coin has arrived yet";
}

INSTANTIATE_TEST_SUITE_P(Screens, MainPageLookTest, ::testing::Values(1280, 1560));

}  // namespace
}  // namespace zk
