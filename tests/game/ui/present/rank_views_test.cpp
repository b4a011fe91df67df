// The rank button, the arena list and the rank-up celebration on a headless menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/rank_badges.h"
#include "game/ui/present/rank_button.h"
#include "game/ui/present/rank_info_element.h"
#include "game/ui/present/rank_info_popup.h"
#include "game/ui/present/rankup_celebration_ui.h"
#include "tests/game/profile/stored_ranks.h"
#include "tests/game/ui/present/popup_fixture.h"

namespace zk {
namespace {

// Runs the rank button, the arena list and the rank-up celebration against stored ranks, with no
// window. The two bases supply the parts: one brings the ranks and the trophy count that a test
// sets before it builds a view, the other the engine, the test clock and the popup manager.
// Templates registered in the constructor build the arena list when the manager asks for it, while
// the button and the celebration are put together by hand inside the tests. Frame and Seconds then
// move the clock, and the tests read the resulting texts, fills, alphas and badges straight from
// the components.
class RankViewsTest : protected testing_support::StoredRanks, public testing_support::PopupFixture {
  protected:
    // The sprite at index i gets radius i + 1, so arena 4 is expected to use index 3, whose radius
    // is 4. A lookup that is off by one shows up as a wrong radius in BadgeOf.
    RankViewsTest() {
        for (int i = 0; i < 13; ++i) badges.sprites.push_back(Sprite::RoundedRect(static_cast<float>(i + 1)));
        RegisterRankInfo();
    }

    // The test badges are rounded rectangles whose radius is their rank.
    static int BadgeOf(const Image& image) { return static_cast<int>(image.sprite.Radius()); }
    // Text and image children of `parent`, for the components that want them.
    static Text& AddLabel(GameObject& parent, const char* name) {
        return ui::AddText(ui::CreateRect(parent, name, {0.5f, 0.5f}, {}, {200, 40}).Owner(), "", 24);
    }
    static Image& AddPicture(GameObject& parent, const char* name) {
        return ui::AddImage(ui::CreateRect(parent, name, {0.5f, 0.5f}, {}, {80, 80}).Owner(), Sprite::Rect());
    }

    // The popup and its entries are separate templates: the first builds the window with an empty
    // content area, the second builds one arena entry. Both names must be registered before
    // ShowRankInfoPopup is called.
    void RegisterRankInfo() {
        // This takes the place of the plain popup that the base fixture registered under the same
        // name, so it has to run after that constructor. The lambda runs later, when a popup is
        // made, and reaches the ranks and badges through this.
        engine.RegisterTemplate(popups->RankInfoPopup, [this](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject("RankInfoPopup");
            object.AddComponent<RectTransform>().SetSize({760, 720});
            auto& popup = object.AddComponent<RankInfoPopup>();
            // The viewport height of 656 is the same 656 used in the expected content height of
            // the arena list test. Change one and the other has to follow.
            RectTransform& viewport = ui::CreateRect(object, "ViewPort", {0.5f, 0.5f}, {}, {720, 656});
            // The content starts with no height and is anchored and pivoted at its top edge. The
            // height the test reads later has therefore been set by the popup, and entries further
            // down have a more negative y.
            RectTransform& content = ui::CreateRect(viewport.Owner(), "Content", {0.5f, 1}, {}, {720, 0}, {0.5f, 1});
            popup.ViewPort = &viewport;
            popup.ScrollContent = &content;
            popup.Ranks = &ranks;
            popup.Badges = &badges;
            return object;
        });
        engine.RegisterTemplate("Popups/RankInfoElement", [](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject("RankInfoElement");
            // An entry is 760 high, 20 less than the 780 step between entries that the list test
            // expects.
            object.AddComponent<RectTransform>().SetSize({720, 760});
            auto& element = object.AddComponent<RankInfoElement>();
            element.BaseTrophy = &AddLabel(object, "BaseTrophy");
            element.ArenaName = &AddLabel(object, "ArenaName");
            element.FreeGiftText = &AddLabel(object, "FreeGift");
            element.CrownGiftText = &AddLabel(object, "CrownGift");
            element.RankImage = &AddPicture(object, "RankImage");
            element.Border = &AddPicture(object, "Border");
            element.Ornament = &ui::CreateRect(object, "Ornament", {0.5f, 0.5f}, {}, {10, 10}).Owner();
            return object;
        });
    }

    RankBadges badges;

    RankButton& MakeRankButton() {
        // The button goes beside the popup canvas when that canvas has a parent, and otherwise
        // directly on it.
        GameObject& object =
            ui::CreateRect(popups->PopupCanvas->Parent() ? *popups->PopupCanvas->Parent() : *popups->PopupCanvas,
                           "RankButton", {0, 1}, {160, -60}, {260, 90})
                .Owner();
        ui::AddImage(object, Sprite::ButtonFace(12));
        object.AddComponent<Button>();
        auto& rankButton = object.AddComponent<RankButton>();
        rankButton.RankImage = &AddPicture(object, "RankImage");
        rankButton.RankProgress = &AddPicture(object, "RankProgress");
        rankButton.RankName = &AddLabel(object, "RankName");
        rankButton.Ranks = &ranks;
        rankButton.Badges = &badges;
        rankButton.Popups = popups;
        return rankButton;
    }
};

TEST_F(RankViewsTest, RankButtonShowsTheArenaAndAnimatesItsBarAfterTheDelay) {
    // The trophies are set before the button is made, so that its first frame already works with
    // them.
    trophy = 650;  // arena 4
    RankButton& button = MakeRankButton();
    Frame();
    EXPECT_EQ(button.RankName->text, "Arena 4");
    EXPECT_EQ(BadgeOf(*button.RankImage), 4);

    bool done = false;
    // The fill jumps to the start value at once, then waits, then moves. The three checks fall
    // 0.2, 0.8 and 1.4 seconds after the call: still 0.25, somewhere between the two values, and
    // finished at 0.75. The callback must not have run at the second check. Changing the delay or
    // the duration means moving these times.
    button.ArrangeProgress(0.25f, 0.75f, [&] { done = true; });
    EXPECT_FLOAT_EQ(button.RankProgress->fillAmount, 0.25f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(button.RankProgress->fillAmount, 0.25f);  // still waiting for its delay
    Seconds(0.6);
    EXPECT_GT(button.RankProgress->fillAmount, 0.25f);
    EXPECT_LT(button.RankProgress->fillAmount, 0.75f);
    EXPECT_FALSE(done);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(button.RankProgress->fillAmount, 0.75f);
    EXPECT_TRUE(done);

    // Setting the fill at once stops a running animation.
    button.ArrangeProgress(0, 1, {});
    // The overload with one value sets the fill directly. The 1.5 seconds that follow are longer
    // than the 1.4 in which the earlier animation finished, so one left running would have moved
    // the fill away from 0.4 by then.
    button.ArrangeProgress(0.4f);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(button.RankProgress->fillAmount, 0.4f);
}

TEST_F(RankViewsTest, RankButtonClickOpensTheArenaListUnlessTheMenuIsBeingDragged) {
    RankButton& button = MakeRankButton();
    bool dragging = true;
    int sounds = 0;
    // The lambda reads the local flag by reference, so changing it later alters the answer without
    // wiring the button again.
    button.IsMenuDragging = [&] { return dragging; };
    button.PlayOpenSound = [&] { ++sounds; };
    Frame();

    button.OnClick();
    // A click during a drag must leave no trace, neither a popup nor a sound.
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_EQ(sounds, 0);

    dragging = false;
    button.OnClick();
    EXPECT_EQ(sounds, 1);
    ASSERT_TRUE(popups->IsPopupActive());
    EXPECT_NE(dynamic_cast<RankInfoPopup*>(popups->ActivePopup()), nullptr);

    // Pressing shrinks the button; releasing puts it back at once.
    button.OnPress();
    // The shrink is animated and needs time to reach its end. The release is checked with no time
    // passing, which is what shows that it is immediate.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(button.Owner().GetTransform().LocalScale().x, RankButton::PRESSED_SCALE);
    button.OnRelease();
    EXPECT_FLOAT_EQ(button.Owner().GetTransform().LocalScale().x, 1.0f);
}

TEST_F(RankViewsTest, ArenaListHasEveryArenaHighestFirstAndScrollsToThePlayersArena) {
    trophy = 300;  // arena 2, half way to arena 3
    popups->ShowRankInfoPopup();
    Frame();
    auto* popup = dynamic_cast<RankInfoPopup*>(popups->ActivePopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->RankCount(), 13);
    // With 13 arenas this is -100 + 25 + 10140 = 10065.
    EXPECT_FLOAT_EQ(popup->ScrollContent->Size().y, (656.0f - 856) * 0.5f + 25 + 780 * 13);
    // Arena 2 has 11 arenas above it in the list, so the offset is 11 * 780 + 365 = 8945.
    EXPECT_FLOAT_EQ(popup->ScrollContent->AnchoredPosition().y, (13 - 2) * 780.0f + 365);

    const auto& elements = popup->ScrollContent->Owner().Children();
    ASSERT_EQ(elements.size(), 13u);
    struct Expect {
        int index;
        const char* name;
        const char* base;
        float border;
        bool ornament;
    };
    // Child i shows arena 13 - i. The border is empty for arenas still ahead, full for those
    // passed, and partly filled for the player's own: (300 - 200) / (400 - 200) = 0.5. Of these
    // four samples only the player's arena has the ornament.
    for (const Expect& e : {Expect{0, "Arena 13", "2400+", 0, false}, Expect{10, "Arena 3", "400+", 0, false},
                            Expect{11, "Arena 2", "200+", 0.5f, true}, Expect{12, "Arena 1", "0+", 1, false}}) {
        SCOPED_TRACE(e.name);
        auto* element = elements[static_cast<std::size_t>(e.index)]->GetComponent<RankInfoElement>();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->ArenaName->text, e.name);
        EXPECT_EQ(element->BaseTrophy->text, e.base);
        EXPECT_FLOAT_EQ(element->Border->fillAmount, e.border);
        EXPECT_EQ(element->Ornament->ActiveSelf(), e.ornament);
        EXPECT_FLOAT_EQ(element->Owner().GetComponent<RectTransform>()->AnchoredPosition().y, -780.0f * e.index);
        EXPECT_EQ(element->FreeGiftText->text, "");  // no gift controller wired
    }

    popup->OnCloseButtonClicked();
    Seconds(0.3);
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(RankViewsTest, CelebrationShowsOneRankBelowTheCurrentFillsTheBarAndCompletesOnceOnTheButton) {
    trophy = 850;  // arena 5, reached in a jump from arena 3: the old rank shown is still 4
    GameObject& root = ui::CreateStretched(*popups->PopupCanvas, "RankupCelebration", {0, 0}, {1, 1}).Owner();
    // The root starts hidden, so the later check that it is active proves StartCelebration
    // switched it on.
    root.SetActive(false);
    auto& group = root.AddComponent<CanvasGroup>();
    GameObject& oldArea = ui::CreateRect(root, "OldRankArea", {0.5f, 0.5f}, {-200, 0}, {200, 200}).Owner();
    GameObject& newArea = ui::CreateRect(root, "NewRankArea", {0.5f, 0.5f}, {200, 0}, {200, 200}).Owner();
    newArea.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject& buttonObject = ui::CreateRect(root, "RankupButton", {0.5f, 0}, {0, 80}, {240, 80}).Owner();
    ui::AddImage(buttonObject, Sprite::ButtonFace(12));
    auto& celebration = root.AddComponent<RankupCelebrationUI>();
    celebration.CanvasGroup = &group;
    celebration.OldRankArea = &oldArea.AddComponent<CanvasGroup>();
    celebration.NewRankArea = &newArea.AddComponent<CanvasGroup>();
    celebration.OldRankImage = &AddPicture(oldArea, "Badge");
    celebration.NewRankImage = &AddPicture(newArea, "Badge");
    celebration.OldRankName = &AddLabel(oldArea, "Name");
    celebration.NewRankName = &AddLabel(newArea, "Name");
    celebration.NewRankRewards = &AddLabel(newArea, "Rewards");
    celebration.RankProgress = &AddPicture(root, "RankProgress");
    celebration.RankupButton = &buttonObject.AddComponent<Button>();
    celebration.Ranks = &ranks;
    celebration.Badges = &badges;

    int fanfares = 0;
    celebration.PlayRankUpSound = [&] { ++fanfares; };
    int completions = 0;
    celebration.StartCelebration([&] { ++completions; });
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_EQ(celebration.OldRankName->text, "Arena 4");
    EXPECT_EQ(celebration.NewRankName->text, "Arena 5");
    // What arena 5 pays: its winner's gold and its two gifts.
    const std::string rewards = celebration.NewRankRewards->text;
    // The gold is read from the same ranks the celebration uses, so this check follows the table.
    // The two gift amounts below are written out and must be kept in step with it.
    EXPECT_NE(rewards.find("Wins pay " + std::to_string(ranks.GetRankConfig(5, 4).rewardGolds.front())),
              std::string::npos)
        << rewards;
    EXPECT_NE(rewards.find("Free gift 450"), std::string::npos) << rewards;
    EXPECT_NE(rewards.find("Crown gift 2000"), std::string::npos) << rewards;
    EXPECT_EQ(BadgeOf(*celebration.OldRankImage), 4);
    EXPECT_EQ(BadgeOf(*celebration.NewRankImage), 5);
    EXPECT_FLOAT_EQ(celebration.RankProgress->fillAmount, RankupCelebrationUI::START_FILL);
    EXPECT_FALSE(buttonObject.ActiveSelf());

    // By now the bar is full and the fanfare has sounded, but the button waits for the reveal to
    // end.
    Seconds(1.3);
    EXPECT_FLOAT_EQ(celebration.RankProgress->fillAmount, 1.0f);
    EXPECT_FALSE(buttonObject.ActiveSelf()) << "the new arena comes in first";
    EXPECT_EQ(fanfares, 1) << "the fanfare sounds as the new arena comes in";
    Seconds(RankupCelebrationUI::REVEAL_SECONDS);
    EXPECT_FLOAT_EQ(celebration.OldRankArea->alpha, 0.0f);
    EXPECT_FLOAT_EQ(celebration.NewRankArea->alpha, 1.0f);
    EXPECT_TRUE(newArea.ActiveSelf());
    EXPECT_TRUE(buttonObject.ActiveSelf());
    Seconds(0.5);
    EXPECT_FLOAT_EQ(buttonObject.GetTransform().LocalScale().x, 1.0f);
    // It stays until the player taps.
    Seconds(30);
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);

    // The tap blocks input at once, but the callback comes later: not yet after 0.3 seconds, done
    // after 0.8.
    celebration.OnRankupButtonClicked();
    EXPECT_FALSE(group.interactable);
    celebration.OnRankupButtonClicked();  // a second tap in the same moment changes nothing
    Seconds(0.3);
    EXPECT_EQ(completions, 0);
    Seconds(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(root.ActiveSelf());
    // The extra second leaves room for a late second callback from the repeated tap, which would
    // raise the count to 2.
    Seconds(1);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace zk
