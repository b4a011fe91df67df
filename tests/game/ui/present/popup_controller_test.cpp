// The popup manager's rules: one popup at a time over the backdrop, the close-then-show chain, the
// backdrop's life, and requests that arrive while a popup is disappearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/game/ui/present/popup_fixture.h"

namespace zk {
namespace {

using testing_support::PopupFixture;

// Checks the popup manager from outside: which popup is active, how many are alive, whether the
// backdrop is on, and when completions run. A show first closes whatever is open and creates its
// own popup once that has faded, so the tests step through frames to see the states in between as
// well as the outcome. Growing in and fading out are both over within about 0.3 s, and the waits
// are chosen to fall inside or beyond that time.
class PopupControllerTest : public PopupFixture {};

TEST_F(PopupControllerTest, ShowWithNothingOpenCreatesThePopupAtOnceAndGrowsItIn) {
    popups->ShowSettingsPopup();

    ASSERT_TRUE(popups->IsPopupActive());
    Popup* popup = popups->ActivePopup();
    EXPECT_EQ(popup->Owner().Name(), "SettingsPopup");
    EXPECT_EQ(popup->Owner().Parent(), popups->PopupCanvas.Get());
    EXPECT_TRUE(DarkOn());
    // Read before any frame has run: the popup must start invisible, or it would flash at full
    // size in the first frame drawn.
    EXPECT_EQ(popup->Owner().GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(popup->GetCanvasGroup()->alpha, 0.0f);

    Seconds(0.12);
    float midAlpha = popup->GetCanvasGroup()->alpha;
    float midScale = popup->Owner().GetTransform().LocalScale().x;
    EXPECT_GT(midAlpha, 0.0f);
    EXPECT_LT(midAlpha, 1.0f);
    EXPECT_GT(midScale, 0.0f);
    EXPECT_LT(midScale, 1.0f);

    Seconds(0.2);
    EXPECT_FLOAT_EQ(popup->GetCanvasGroup()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(popup->Owner().GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(LivePopups(), 1);
}

TEST_F(PopupControllerTest, ASecondShowWaitsForTheFirstToDisappearAndKeepsTheBackdropOn) {
    popups->ShowLeaderboardPopup();
    Seconds(0.5);
    Popup* first = popups->ActivePopup();

    popups->ShowSettingsPopup();
    // The leaderboard disappears first: still the active one, shrinking and fading, the only popup alive.
    EXPECT_EQ(ActiveName(), "LeaderboardPopup");
    bool sawBoth = false;
    bool backdropWentOff = false;
    float lastAlpha = 1;
    bool fadedDown = true;
    // Sampled after every frame, because an overlap of two popups or a backdrop flicker could last
    // a single frame and leave no trace in the final state.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        sawBoth |= LivePopups() > 1;
        backdropWentOff |= !DarkOn();
        // The old popup's pointer is used only while it is still the active one; after the switch
        // the object is on its way to destruction.
        if (ActiveName() == "LeaderboardPopup") {
            float alpha = first->GetCanvasGroup()->alpha;
            fadedDown &= alpha <= lastAlpha;
            lastAlpha = alpha;
        }
    }
    EXPECT_FALSE(sawBoth);
    EXPECT_FALSE(backdropWentOff);
    EXPECT_TRUE(fadedDown);
    EXPECT_EQ(ActiveName(), "SettingsPopup");
    EXPECT_FLOAT_EQ(popups->ActivePopup()->GetCanvasGroup()->alpha, 1.0f);
    // Unlike LivePopups, this list also holds popups being destroyed, so a single entry means the
    // first is really gone.
    std::vector<Popup*> all = engine.FindObjectsOfType<Popup>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front()->Owner().Name(), "SettingsPopup");
}

TEST_F(PopupControllerTest, ClosingWithTheBackdropStaysActiveUntilTheFadeEndsThenSwitchesTheBackdropOff) {
    popups->ShowSettingsPopup();
    Seconds(0.5);
    int completions = 0;
    // Starts as true so that a completion that never runs cannot pass the check for false. By the
    // time it runs the popup no longer counts as active.
    bool activeWhenCompleted = true;
    popups->CloseActivePopup(true, [&] {
        ++completions;
        activeWhenCompleted = popups->IsPopupActive();
    });
    Seconds(0.1);
    EXPECT_TRUE(popups->IsPopupActive());
    EXPECT_TRUE(DarkOn());
    EXPECT_EQ(completions, 0);

    Seconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(activeWhenCompleted);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(DarkOn());
    // The search also finds popups that are being destroyed, so one more frame passes before the
    // scene is expected to be empty.
    Frame();
    EXPECT_TRUE(engine.FindObjectsOfType<Popup>().empty());
}

TEST_F(PopupControllerTest, CloseWithNothingOpenRunsTheCompletionAtOnceAndLeavesTheBackdrop) {
    for (bool darkBefore : {false, true}) {
        for (bool closeDark : {false, true}) {
            popups->DarkImage->SetActive(darkBefore);
            int completions = 0;
            popups->CloseActivePopup(closeDark, [&] { ++completions; });
            EXPECT_EQ(completions, 1);
            // With nothing to close even closeDark true leaves the backdrop as it was, and the
            // completion has run without a frame passing.
            EXPECT_EQ(DarkOn(), darkBefore) << "closeDark " << closeDark;
        }
    }
    popups->CloseActivePopup(true);  // no completion given: nothing to call, nothing breaks
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(PopupControllerTest, RankInfoFadesInAtFullSizeWithoutTheBackdrop) {
    popups->ShowRankInfoPopup();
    ASSERT_EQ(ActiveName(), "RankInfoPopup");
    EXPECT_FALSE(DarkOn());
    EXPECT_EQ(popups->ActivePopup()->Owner().GetTransform().LocalScale().x, 1.0f);
    Seconds(0.1);
    EXPECT_EQ(popups->ActivePopup()->Owner().GetTransform().LocalScale().x, 1.0f);
    EXPECT_GT(popups->ActivePopup()->GetCanvasGroup()->alpha, 0.0f);

    // Closed without growth it does not shrink either.
    popups->CloseActivePopup(true);
    Seconds(0.1);
    EXPECT_EQ(popups->ActivePopup()->Owner().GetTransform().LocalScale().x, 1.0f);
    Seconds(0.2);
    EXPECT_FALSE(popups->IsPopupActive());
}

// Requests that reach the manager while a popup is disappearing all complete, and the outcome is one
// popup over the backdrop, whichever order the close and the next show came in.
TEST_F(PopupControllerTest, ACloseAndAShowDuringTheDisappearanceEndWithTheNewPopupOverTheBackdrop) {
    struct Case {
        const char* name;
        bool closeFirst;
    };
    for (const Case& c : {Case{"close then show", true}, Case{"show then close", false}}) {
        SCOPED_TRACE(c.name);
        popups->ShowLeaderboardPopup();
        Seconds(0.5);
        int closeCompletions = 0;
        if (c.closeFirst) {
            popups->CloseActivePopup(true, [&] { ++closeCompletions; });
            // 0.05 s is well inside the fade, so the second request arrives while the first is
            // still being carried out.
            Seconds(0.05);
            popups->ShowSettingsPopup();
        } else {
            popups->ShowSettingsPopup();
            Seconds(0.05);
            popups->CloseActivePopup(true, [&] { ++closeCompletions; });
        }
        int most = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
            most = std::max(most, LivePopups());
        }
        // In the show-then-close order the close neither cancels the waiting popup nor turns its
        // backdrop off, yet its completion still runs, and only once.
        EXPECT_EQ(closeCompletions, 1);
        EXPECT_EQ(most, 1);
        EXPECT_EQ(ActiveName(), "SettingsPopup");
        EXPECT_TRUE(DarkOn());
        EXPECT_FLOAT_EQ(popups->ActivePopup()->GetCanvasGroup()->alpha, 1.0f);

        popups->CloseActivePopup(true);
        Seconds(0.4);
        // Asserted rather than expected, because the next case starts from this state: nothing
        // open and the backdrop off.
        ASSERT_FALSE(popups->IsPopupActive());
        ASSERT_FALSE(DarkOn());
    }
}

TEST_F(PopupControllerTest, AShowOfAnUnknownTemplateShowsNothingAndDoesNotLeaveTheScreenDark) {
    popups->ShowSettingsPopup();
    Seconds(0.5);
    // The open settings popup is closed before the missing template matters, so the request ends
    // with no popup at all instead of returning to the old one.
    popups->ShowGDPRPopup();  // no template registered under its name
    Seconds(0.4);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(DarkOn());
    EXPECT_EQ(LivePopups(), 0);

    // A template without a Popup component is refused the same way, and its object does not linger.
    engine.RegisterTemplate(popups->SuggestionPopup, [](Engine& e) -> GameObject& { return e.CreateObject("Plain"); });
    popups->ShowSuggestionPopup();
    // Nothing was open, so there is no fade to wait for; one frame is enough for the rejected
    // object to be gone.
    Frame();
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_EQ(engine.Find("Plain"), nullptr);
}

TEST_F(PopupControllerTest, ShowAndCloseWriteTheirNamesAsBreadcrumbs) {
    popups->ShowSocialPopup();
    popups->ShowNoConnectionPopup();
    std::vector<std::string> lines = log::Breadcrumbs();
    ASSERT_GE(lines.size(), 4u);
    // Only the last four lines are compared, as the log may hold earlier ones; the size check
    // before keeps the iterator arithmetic in range. Each show logs a close after its own name,
    // even the first with nothing open, because it goes through CloseActivePopup.
    std::vector<std::string> last(lines.end() - 4, lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{"ShowSocialPopup", "CloseActivePopup", "ShowNoConnectionPopup",
                                              "CloseActivePopup"}));
}

TEST_F(PopupControllerTest, TriggerOpenStoreReachesTheSubscribedPageSwitcher) {
    popups->TriggerOpenStore();  // nobody listening: nothing happens
    int raised = 0;
    // The subscription is held in a variable so that it lasts until the second trigger.
    Subscription subscription = popups->OnOpenStoreTriggered.Subscribe([&] { ++raised; });
    popups->TriggerOpenStore();
    EXPECT_EQ(raised, 1);
}

TEST_F(PopupControllerTest, PopupButtonsPlayTheWiredClickSound) {
    int clicks = 0;
    // The sound is wired before the popup is created, so this does not show whether an open popup
    // would follow a later change.
    popups->PlayClickSound = [&] { ++clicks; };
    popups->ShowSettingsPopup();
    popups->ActivePopup()->PlayClickButtonAudio();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zk
