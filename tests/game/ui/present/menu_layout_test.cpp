// The assembled menu drawn offscreen: its named buttons do what they say when tapped, a swipe released over
// a play button does not press it, every text fits its box on the menu and in its popups, at 16:9 and at
// an ultra-wide 19.5:9. The frames are written as PNG files (ZIPKART_SCREENSHOT_DIR, else the temp folder).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/present/gfx/affine.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_tree.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_info_popup.h"
#include "tests/game/profile/stored_ranks.h"
#include "tests/game/ui/present/ui_fixture.h"
#include "tests/support/ui_probe.h"

namespace zk {
namespace {

using testing_support::Overflowing;
using testing_support::ShotDir;

class MenuLayoutTest : protected testing_support::StoredRanks,
                       public ::testing::WithParamInterface<int>,
                       public testing_support::UiFixture {
  protected:
    MenuLayoutTest() : UiFixture(Offscreen(GetParam(), 720)) {
        trophy = 300;
        GameObject& hub = engine.CreateObject("ControllerManager");
        popups = &hub.AddComponent<PopupController>();
        PopupLinks popupLinks;
        popupLinks.ranks = &ranks;
        popupLinks.store = &store;
        BuildPopupLayer(engine, *popups, popupLinks);
        MenuLinks links;
        links.popups = popups;
        links.ranks = &ranks;
        links.play = [this](int participants) { plays.push_back(participants); };
        layout = BuildMenuLayout(engine, links);
        Seconds(0.1);
    }

    Vec2 CentreOf(const char* name) {
        GameObject* object = engine.Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return {};
        auto p = ui::LocalToScreen(*object).Apply({0, 0});
        return {p.x, p.y};
    }
    void Tap(const char* name) {
        Vec2 at = CentreOf(name);
        Mouse(PointerAction::Press, at);
        Mouse(PointerAction::Release, at);
    }
    void Shot(const std::string& name) {
        auto file = ShotDir() / (name + "_" + std::to_string(GetParam()) + ".png");
        ASSERT_TRUE(present->SaveScreenshot(file)) << file;
    }

    PopupController* popups = nullptr;
    MenuLayout layout;
    std::vector<int> plays;
};

TEST_P(MenuLayoutTest, NamedButtonsWorkAndEveryTextFits) {
    ASSERT_EQ(present->Mode(), PresentMode::Offscreen);
    Shot("menu");
    EXPECT_EQ(Overflowing(*engine.Find("MenuCanvas")), std::vector<std::string>{});
    EXPECT_EQ(engine.Find("RankName")->GetComponent<Text>()->text, "Arena 2");

    for (const char* name : {"PlayButton2", "PlayButton4", "PlayButton8"}) Tap(name);
    EXPECT_EQ(plays, (std::vector<int>{2, 4, 8}));

    // A flick that starts on a play button and ends over another one moves the page, presses nothing.
    Vec2 from = CentreOf("PlayButton8");
    Vec2 to = CentreOf("PlayButton2");
    Mouse(PointerAction::Press, from);
    for (int i = 1; i <= 6; ++i) Mouse(PointerAction::Move, Vec2::Lerp(from, to, i / 6.0f));
    Mouse(PointerAction::Release, to);
    EXPECT_EQ(plays.size(), 3u);
    Seconds(0.6);
    EXPECT_EQ(layout.menu->SelectedPage(), MenuPage::GaragePage);
    Shot("menu_garage");
    Tap("HomeIcon");
    Seconds(0.6);
    EXPECT_EQ(layout.menu->SelectedPage(), MenuPage::MainPage);

    // The arena list comes without the backdrop but dims the menu behind it itself.
    auto besideThePopup = [&] {
        const std::vector<std::uint8_t> pixels = present->GetRenderer().ReadPixels();
        const std::size_t at =
            (static_cast<std::size_t>(present->ScreenHeight() / 2) * present->ScreenWidth() + 20) * 4;
        return pixels[at] + pixels[at + 1] + pixels[at + 2];
    };
    Frame();
    const int undimmed = besideThePopup();
    Tap("RankButton");
    Seconds(0.4);
    ASSERT_NE(dynamic_cast<RankInfoPopup*>(popups->ActivePopup()), nullptr);
    Frame();
    Shot("rank_info");
    EXPECT_FALSE(popups->DarkImage->ActiveSelf());
    EXPECT_GT(undimmed, 90);
    EXPECT_LE(besideThePopup(), undimmed / 2);
    EXPECT_EQ(Overflowing(*popups->PopupCanvas), std::vector<std::string>{});
    Tap("CloseButton");
    Seconds(0.4);
    EXPECT_FALSE(popups->IsPopupActive());

    popups->ShowNicknamePopup({});
    Seconds(0.4);
    Shot("nickname");
    EXPECT_EQ(Overflowing(*popups->PopupCanvas), std::vector<std::string>{});
    EXPECT_TRUE(popups->DarkImage->ActiveSelf());
    Tap("CloseButton");
    Seconds(0.4);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(popups->DarkImage->ActiveSelf());

    popups->ShowNoConnectionPopup();
    Seconds(0.4);
    Shot("no_connection");
    EXPECT_EQ(Overflowing(*popups->PopupCanvas), std::vector<std::string>{});
    popups->ShowRateUsPopup({});
    Seconds(0.8);
    Shot("rate_us");
    EXPECT_EQ(Overflowing(*popups->PopupCanvas), std::vector<std::string>{});
}

// 16:9 and an ultra-wide 19.5:9 screen, both 720 pixels high.
INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest, ::testing::Values(1280, 1560));

}  // namespace
}  // namespace zk
