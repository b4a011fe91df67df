// Page swiping of the menu with the real pointer input: flicks and slow drags, clamping at the ends,
// vertical gestures on the garage page, the icon bar, taps, open popups, and the drag state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/present/present_system.h"
#include "game/ui/present/main_menu_ui.h"
#include "tests/game/ui/present/popup_fixture.h"

namespace zk {
namespace {

// Drives a hand-wired menu with simulated mouse input and checks which page ends up selected,
// where the drag area comes to rest and which drag events were raised. Swipe turns two points
// given as screen fractions into a press, moves and a release, then waits for the page slide to
// end. The event counters and recorded click names build up through a test, so a table loop has to
// clear what it compares. At rest the area stands at minus the page value times the 1280 pixel
// screen width.
class MainMenuUITest : public testing_support::PopupFixture {
  protected:
    // All links are set before the first frame runs, so the component never goes through a frame
    // half wired. The subscriptions are kept as members so that the counters go on receiving
    // events for the whole test.
    MainMenuUITest() {
        Canvas& canvas = ui::CreateCanvas(engine, "MenuCanvas", 0);
        GameObject& root = canvas.Owner();
        RectTransform& dragArea = ui::CreateStretched(root, "DragArea", {0, 0}, {1, 1});
        RectTransform& bar = ui::CreateRect(root, "BottomBar", {0.5f, 0}, {0, 50}, {1280, 100});
        RectTransform& select = ui::CreateRect(bar.Owner(), "SelectImage", {0.5f, 0.5f}, {}, {400, 100});
        GameObject& object = engine.CreateObject("MainMenuUI");
        menu = &object.AddComponent<MainMenuUI>();
        menu->DragArea = &dragArea;
        menu->Canvas = root.GetComponent<RectTransform>();
        menu->SelectImage = &select;
        menu->Popups = popups;
        menu->SendClickEvent = [this](const std::string& name) { clicks.push_back(name); };
        begins = menu->OnPageDragBegin.Subscribe([this] { ++dragBegins; });
        ends = menu->OnPageDragEnd.Subscribe([this] { ++dragEnds; });
        Frame();
    }

    // Press at `from` (fractions of the screen), move in a straight line over `frames` frames, release at
    // `to`; then let any slide finish.
    void Swipe(Vec2 from, Vec2 to, int frames) {
        Vec2 size{static_cast<float>(present->ScreenWidth()), static_cast<float>(present->ScreenHeight())};
        Vec2 a{from.x * size.x, from.y * size.y};
        Vec2 b{to.x * size.x, to.y * size.y};
        Mouse(PointerAction::Press, a);
        // The press and the release take the two end points, so only the points between them are
        // sent here: 9 frames give moves at 1/9 to 8/9 of the way. With one frame there is no move
        // at all.
        for (int i = 1; i < frames; ++i) Mouse(PointerAction::Move, Vec2::Lerp(a, b, static_cast<float>(i) / frames));
        Mouse(PointerAction::Release, b);
        Seconds(0.6);
    }

    float AreaX() const { return menu->DragArea->AnchoredPosition().x; }

    MainMenuUI* menu = nullptr;
    std::vector<std::string> clicks;
    int dragBegins = 0;
    int dragEnds = 0;
    Subscription begins;
    Subscription ends;
};

TEST_F(MainMenuUITest, SwipesMoveOnePageByDistanceAndSpeedAndStopAtTheEnds) {
    struct Case {
        const char* name;
        MenuPage startPage;
        float dx;    // screen widths, positive to the right
        int frames;  // at 60 per second
        MenuPage endPage;
    };
    // Distance and duration decide together. 30% in 9 frames is 0.15 s, or 2 screen widths a
    // second, and turns the page; the same 30% in 24 frames is 0.4 s, or 0.75 widths a second, and
    // does not. At that slower pace the distance has to carry it, as 60% does.
    const Case cases[] = {
        {"quick 30% right goes left", MenuPage::MainPage, 0.3f, 9, MenuPage::StorePage},
        {"slow 30% springs back", MenuPage::MainPage, 0.3f, 24, MenuPage::MainPage},
        {"slow 60% left goes right", MenuPage::MainPage, -0.6f, 24, MenuPage::GaragePage},
        {"quick 8% is too short", MenuPage::MainPage, 0.08f, 6, MenuPage::MainPage},
        {"past the store stays", MenuPage::StorePage, 0.6f, 24, MenuPage::StorePage},
        {"past the garage stays", MenuPage::GaragePage, -0.3f, 6, MenuPage::GaragePage},
        {"garage back to main", MenuPage::GaragePage, 0.6f, 24, MenuPage::MainPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->OpenPage(c.startPage);
        Seconds(0.6);
        // The path is centred on the screen so that both ends stay inside it: 0.3 runs from 0.35
        // to 0.65, and -0.6 from 0.8 to 0.2. Half height keeps the press clear of the icon bar.
        Swipe({0.5f - c.dx / 2, 0.5f}, {0.5f + c.dx / 2, 0.5f}, c.frames);
        EXPECT_EQ(menu->SelectedPage(), c.endPage);
        EXPECT_FLOAT_EQ(AreaX(), -static_cast<float>(c.endPage) * 1280.0f);
        EXPECT_FALSE(menu->IsPageDragingNow());
    }
}

TEST_F(MainMenuUITest, TheAreaFollowsTheFingerAndTheDragStateLastsUntilRelease) {
    // On the 1280 pixel width the first move covers 40 pixels, about 3.1%, and the second brings
    // the total to 80 pixels, 6.25%, so the drag threshold lies between the two.
    Vec2 a{640, 360};
    Mouse(PointerAction::Press, a);
    Mouse(PointerAction::Move, {600, 360});  // 3%: below the threshold
    EXPECT_FALSE(menu->IsPageDragingNow());
    EXPECT_EQ(dragBegins, 0);
    Mouse(PointerAction::Move, {560, 360});  // past it: the drag starts here
    EXPECT_TRUE(menu->IsPageDragingNow());
    EXPECT_EQ(dragBegins, 1);
    Mouse(PointerAction::Move, {460, 360});
    // 560 to 460 is 100 pixels; counted from the press at 640 it would be 180, and the area would
    // jump as the drag began.
    EXPECT_FLOAT_EQ(AreaX(), -100.0f);  // moved from where the threshold was crossed
    EXPECT_TRUE(menu->IsPageDragingNow());
    Mouse(PointerAction::Release, {460, 360});
    EXPECT_FALSE(menu->IsPageDragingNow());
    EXPECT_EQ(dragBegins, 1);
    EXPECT_EQ(dragEnds, 1);
}

TEST_F(MainMenuUITest, GesturesThatMustNotMoveThePages) {
    struct Case {
        const char* name;
        MenuPage page;
        Vec2 from;
        Vec2 to;
        bool popupOpen;
        bool disabled;
        bool drags;  // a page drag starts
    };
    // Both vertical cases travel 384 pixels sideways and 432 upwards, so only the page makes the
    // difference. The bar press at 0.05 of 720 pixels is at height 36, inside the 100 pixel bar.
    const Case cases[] = {
        {"vertical first on the garage", MenuPage::GaragePage, {0.5f, 0.3f}, {0.2f, 0.9f}, false, false, false},
        {"vertical first on the main page", MenuPage::MainPage, {0.5f, 0.3f}, {0.8f, 0.9f}, false, false, true},
        {"press in the icon bar", MenuPage::MainPage, {0.5f, 0.05f}, {0.9f, 0.3f}, false, false, false},
        {"a popup is open", MenuPage::MainPage, {0.2f, 0.5f}, {0.9f, 0.5f}, true, false, false},
        {"dragging is disabled", MenuPage::MainPage, {0.2f, 0.5f}, {0.9f, 0.5f}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->OpenPage(c.page);
        Seconds(0.6);
        if (c.popupOpen) popups->ShowSettingsPopup();
        menu->SetDragDisabled(c.disabled);
        dragBegins = 0;
        Swipe(c.from, c.to, 30);
        EXPECT_EQ(dragBegins, c.drags ? 1 : 0);
        // Where a permitted drag ends up is not checked here; the next case opens its own page
        // anyway.
        if (!c.drags) {
            EXPECT_EQ(menu->SelectedPage(), c.page);
            EXPECT_FLOAT_EQ(AreaX(), -static_cast<float>(c.page) * 1280.0f);
        }
        menu->SetDragDisabled(false);
        if (c.popupOpen) {
            popups->CloseActivePopup(true);
            Seconds(0.3);
        }
    }
}

TEST_F(MainMenuUITest, ATapMovesNothingButStillEndsTheGesture) {
    Swipe({0.5f, 0.5f}, {0.51f, 0.5f}, 3);
    // The finger moves 12.8 pixels, under the drag threshold. The end event still comes without a
    // begin, so a listener must not count on the two arriving in pairs.
    EXPECT_EQ(dragBegins, 0);
    EXPECT_EQ(dragEnds, 1);
    EXPECT_EQ(menu->SelectedPage(), MenuPage::MainPage);
    EXPECT_FLOAT_EQ(AreaX(), 0.0f);
}

TEST_F(MainMenuUITest, IconsOpenTheirPagesAndTheHighlightSlidesUnderThem) {
    menu->OnStoreButtonClicked();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(AreaX(), 1280.0f);
    // The bar is 1280 wide and the highlight 400, so with its edge flush to the bar's edge its
    // centre is 640 - 200 = 440 from the middle.
    EXPECT_FLOAT_EQ(menu->SelectImage->AnchoredPosition().x, -(640.0f - 200.0f));
    menu->OnGarageButtonClicked();
    Seconds(0.25);
    float midway = menu->SelectImage->AnchoredPosition().x;
    // Strictly between the two resting places, which shows that the highlight slides rather than
    // jumps.
    EXPECT_GT(midway, -440.0f);
    EXPECT_LT(midway, 440.0f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(menu->SelectImage->AnchoredPosition().x, 440.0f);
    menu->OnMainPageButtonClicked();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(menu->SelectImage->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"store_page", "garage_page", "main_page"}));

    // The no-gold warning's store button reaches the menu through the popup manager.
    popups->TriggerOpenStore();
    // No frame has run since the trigger: the selected page changes at once and only the slide
    // takes time.
    EXPECT_EQ(menu->SelectedPage(), MenuPage::StorePage);
}

}  // namespace
}  // namespace zk
