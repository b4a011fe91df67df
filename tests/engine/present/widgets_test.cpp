// Widget behaviour through the real event path: canvas groups, button click rules, hit-testing
// order, input fields, text widths after layout.
#include <gtest/gtest.h>

#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "present_fixture.h"

namespace zk {
namespace {

// Checks widgets from the outside: the fixtures build a small canvas in a headless engine, run one
// frame so it is laid out, then inject pointer, text or key events and let whole frames carry them
// to the widgets. Subscriptions count or record what the widgets raise. Counts and widget state
// add up within a test, so later expectations include earlier taps unless the counters are reset.
// The group test needs no canvas and queries bare objects directly, and the text test changes
// labels between frames and reads their measured size.
TEST(CanvasGroupInheritance, AlphaMultipliesAndFlagsMustHoldAllTheWayUp) {
    TestClock clock;
    Engine engine(clock);
    GameObject& root = engine.CreateObject("Root");
    GameObject& middle = engine.CreateObject("Middle");
    GameObject& leaf = engine.CreateObject("Leaf");
    middle.SetParent(&root, false);
    leaf.SetParent(&middle, false);
    auto& rootGroup = root.AddComponent<CanvasGroup>();
    auto& middleGroup = middle.AddComponent<CanvasGroup>();
    rootGroup.alpha = 0.5f;
    middleGroup.alpha = 0.5f;
    // The leaf has no group of its own, so both values come from its ancestors: 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
    EXPECT_TRUE(CanvasGroup::IsInteractable(leaf));

    rootGroup.interactable = false;
    EXPECT_FALSE(CanvasGroup::IsInteractable(leaf));
    // The two flags are inherited separately: a branch that no longer reacts still stops touches.
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(leaf));
    middleGroup.blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(leaf));
    // Flags pass from parent to child, so the middle group's setting does not reach the root.
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(root));

    // A group that ignores its parents starts a new chain.
    middleGroup.ignoreParentGroups = true;
    middleGroup.blocksRaycasts = true;
    // The walk ends at the middle group, so the root's alpha of 0.5 and its cleared interactable
    // flag no longer count.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
    EXPECT_TRUE(CanvasGroup::IsInteractable(leaf));
    // A disabled group counts for nothing.
    middleGroup.ignoreParentGroups = false;
    middleGroup.SetEnabled(false);
    // The root group alone is left, which gives its alpha of 0.5 and its cleared interactable
    // flag.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
    EXPECT_FALSE(CanvasGroup::IsInteractable(leaf));
}

// A button in the middle of a 1280 × 720 canvas, 200 × 100.
class ButtonTest : public testing::PresentFixture {
  protected:
    ButtonTest() {
        canvas = &ui::CreateCanvas(engine, "Canvas");
        RectTransform& rect = ui::CreateRect(canvas->Owner(), "Button", {0.5f, 0.5f}, {0, 0}, {200, 100});
        ui::AddImage(rect.Owner(), Sprite::ButtonFace(12));
        button = &rect.Owner().AddComponent<Button>();
        clicks = button->OnClick.Subscribe([this] { ++clickCount; });
        presses = button->OnPress.Subscribe([this] { ++pressCount; });
        releases = button->OnRelease.Subscribe([this] { ++releaseCount; });
        Frames();
    }
    // The button covers x 540 to 740 and y 310 to 410. INSIDE is its centre, INSIDE_EDGE lies 5
    // units within its top right corner, and OUTSIDE is 160 units to its right.
    static constexpr Vec2 INSIDE{640, 360};
    static constexpr Vec2 INSIDE_EDGE{735, 405};
    static constexpr Vec2 OUTSIDE{900, 360};

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clickCount = 0;
    int pressCount = 0;
    int releaseCount = 0;
    // Declared after the counters and held outside the base class, so these are destroyed before
    // both the counters their callbacks change and the engine that owns the button.
    Subscription clicks, presses, releases;
};

TEST_F(ButtonTest, ClicksOnlyWhenPressedAndReleasedInside) {
    struct Case {
        const char* what;
        Vec2 press;
        Vec2 release;
        int clicks;
        int presses;
    };
    const Case cases[] = {
        {"inside to inside", INSIDE, INSIDE_EDGE, 1, 1},
        {"inside to outside", INSIDE, OUTSIDE, 0, 1},
        {"outside to inside", OUTSIDE, INSIDE, 0, 0},
        {"outside to outside", OUTSIDE, OUTSIDE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the fixture's one button, so each starts counting from zero.
        clickCount = pressCount = releaseCount = 0;
        Press(c.press);
        EXPECT_EQ(button->IsPressed(), c.presses == 1);
        // Mouse queues the move without running a frame, so the move and the release are handled
        // in the same frame.
        Mouse(PointerAction::Move, c.release);
        Release(c.release);
        EXPECT_EQ(clickCount, c.clicks);
        EXPECT_EQ(pressCount, c.presses);
        // A button that took the press also reports the release, wherever the finger lifts; one
        // that was never pressed reports neither.
        EXPECT_EQ(releaseCount, c.presses);
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresTouchesButStillCatchesThem) {
    // A button underneath, in a canvas drawn earlier: it must never be pressed through the top one.
    Canvas& below = ui::CreateCanvas(engine, "Below", -1);
    // Larger than the button above and on the same centre, so INSIDE lies over both.
    RectTransform& rect = ui::CreateRect(below.Owner(), "Under", {0.5f, 0.5f}, {0, 0}, {400, 300});
    ui::AddImage(rect.Owner(), Sprite::Rect());
    auto& under = rect.Owner().AddComponent<Button>();
    int underClicks = 0;
    Subscription underSubscription = under.OnClick.Subscribe([&] { ++underClicks; });

    button->interactable = false;
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 0);
    EXPECT_EQ(pressCount, 0);
    EXPECT_EQ(underClicks, 0);

    button->interactable = true;
    // The group sits on the canvas, an ancestor of the button, and blocks it although the button's
    // own flag is set again.
    auto& group = canvas->Owner().AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 0);
    EXPECT_EQ(underClicks, 0);

    // A group that lets touches through hands them to what lies below.
    group.interactable = true;
    group.blocksRaycasts = false;
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 0);
    EXPECT_EQ(underClicks, 1);

    group.blocksRaycasts = true;
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 1);
    // Still 1 from the tap before: the upper button catches touches again.
    EXPECT_EQ(underClicks, 1);
}

TEST_F(ButtonTest, APopupCanvasSortedAboveCoversTheButton) {
    Canvas& popup = ui::CreateCanvas(engine, "Popups", 10);
    // Anchors from 0,0 to 1,1 stretch the image over the whole canvas. It has no button, yet it
    // still catches the tap.
    RectTransform& dark = ui::CreateStretched(popup.Owner(), "DarkImage", {0, 0}, {1, 1});
    ui::AddImage(dark.Owner(), Sprite::Rect(), Color(0, 0, 0, 0.6f));
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 0);
    // An inactive object drops out of hit testing, and the next tap reaches the button.
    dark.Owner().SetActive(false);
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 1);
}

TEST_F(ButtonTest, ADragThatAScrollViewTakesOverReleasesWithoutAClick) {
    // The button sits in a scroll view's content: a tap clicks, a drag scrolls and does not.
    RectTransform& view = ui::CreateStretched(canvas->Owner(), "View", {0, 0}, {1, 1});
    auto& scroll = view.Owner().AddComponent<ScrollView>();
    RectTransform& content = ui::CreateRect(view.Owner(), "Content", {0.5f, 1}, {0, 0}, {1280, 2000}, {0.5f, 1});
    scroll.SetContent(&content);
    button->Owner().SetParent(&content.Owner(), false);
    button->Owner().GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The button now hangs from the content's top edge, and 360 units down from the top of a 720
    // high view is the screen's centre again, so INSIDE still hits it.
    button->Owner().GetComponent<RectTransform>()->SetAnchoredPosition({0, -360});
    Frames();
    Tap(INSIDE);
    EXPECT_EQ(clickCount, 1);
    Drag(INSIDE, INSIDE + Vec2{0, 120}, 6);
    EXPECT_EQ(clickCount, 1);
    // One release comes from the tap and one from the drag, whose press ended without a click.
    EXPECT_EQ(releaseCount, 2);
    // The content follows the finger upwards. The limit is loose, half of the 120 units dragged,
    // and 2000 units in a 720 high view leave ample room to scroll.
    EXPECT_GT(content.AnchoredPosition().y, 60);
}

class InputFieldTest : public testing::PresentFixture {
  protected:
    InputFieldTest() {
        Canvas& canvas = ui::CreateCanvas(engine, "Canvas");
        RectTransform& rect = ui::CreateRect(canvas.Owner(), "Nickname", {0.5f, 0.5f}, {0, 0}, {400, 60});
        ui::AddImage(rect.Owner(), Sprite::RoundedRect(10));
        // The label is a child stretched over the field; the field shows its text there once
        // SetTextComponent has linked them.
        RectTransform& textRect = ui::CreateStretched(rect.Owner(), "Text", {0, 0}, {1, 1});
        label = &ui::AddText(textRect.Owner(), "", 24);
        field = &rect.Owner().AddComponent<InputField>();
        field->SetTextComponent(label);
        changes = field->OnValueChanged.Subscribe([this](const std::string& text) { seen.push_back(text); });
        ends = field->OnEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
        Frames();
    }
    void Type(const std::string& text) {
        // Injected text names no target, so it reaches the field only while the field has the
        // focus.
        present->InjectText(text);
        Frames();
    }
    void PressKey(Key key) {
        present->InjectKey(key, true);
        Frames();
    }

    Text* label = nullptr;
    InputField* field = nullptr;
    // One entry per event raised, so comparing the whole list also catches an event too many.
    std::vector<std::string> seen;
    std::vector<std::string> ended;
    Subscription changes, ends;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndRespectsTheCharacterLimit) {
    field->characterLimit = 5;
    Type("abc");
    EXPECT_EQ(field->GetText(), "");  // not focused yet
    Tap({640, 360});
    EXPECT_TRUE(field->IsFocused());
    Type("abc");
    Type("déf");  // multi-byte characters count once each
    // Three characters are in, so "d" and "é" fill the limit of five and "f" is cut. Counting
    // bytes would go wrong here, as "é" takes two in UTF-8.
    EXPECT_EQ(field->GetText(), "abcdé");
    EXPECT_EQ(label->text, "abcdé");
    Type("xyz");  // at the limit: nothing changes and nothing is raised
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "abcdé"}));
    PressKey(Key::Backspace);
    // Backspace removes the whole two-byte character.
    EXPECT_EQ(field->GetText(), "abcd");
    PressKey(Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
    // Text set from code is cut to the limit too, and raises the change once.
    field->SetText("0123456789");
    EXPECT_EQ(field->GetText(), "01234");
    EXPECT_EQ(seen.back(), "01234");
}

TEST_F(InputFieldTest, ATapElsewhereEndsTheEdit) {
    Tap({640, 360});
    ASSERT_TRUE(field->IsFocused());
    Type("Zip");
    // Well clear of the field, which covers x 440 to 840 and y 330 to 390.
    Tap({100, 100});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zip"}));
    Type("more");
    EXPECT_EQ(field->GetText(), "Zip");
}

class TextWidthTest : public testing::PresentFixture {};

TEST_F(TextWidthTest, RenderedWidthIsKnownAfterTheFirstLayoutEvenWhileInvisible) {
    Canvas& canvas = ui::CreateCanvas(engine, "Canvas");
    RectTransform& holder = ui::CreateRect(canvas.Owner(), "Holder", {0.5f, 0.5f}, {0, 0}, {600, 100});
    holder.Owner().AddComponent<CanvasGroup>().alpha = 0;  // a display that fades in once laid out
    RectTransform& rect = ui::CreateStretched(holder.Owner(), "Name", {0, 0}, {1, 1});
    Text& name = ui::AddText(rect.Owner(), "Nickname", 30);
    // Without wrapping a longer text grows in width instead of breaking into a second line.
    name.wrap = false;
    // Nothing has been measured before the first frame.
    EXPECT_EQ(name.RenderedWidth(), 0);
    Frames();
    float width = name.RenderedWidth();
    EXPECT_GT(width, 1);
    EXPECT_GT(name.RenderedHeight(), 20);
    name.text = "Nickname Nickname";
    Frames();
    // Two words and a space should come to a little over twice the width; 1.8 leaves some slack.
    EXPECT_GT(name.RenderedWidth(), width * 1.8f);
    // Canvas units: the same label measures about the same on a larger screen.
    name.text = "Nickname";
    present->SetScreenSize(2560, 1440);
    Frames();
    EXPECT_NEAR(name.RenderedWidth(), width, width * 0.05f);
    // A label whose object is inactive is not laid out (and keeps its last width).
    rect.Owner().SetActive(false);
    name.text = "x";
    Frames();
    // A lone "x" would be far narrower, so an unchanged width shows that the new text was not
    // measured.
    EXPECT_NEAR(name.RenderedWidth(), width, width * 0.05f);
}

}  // namespace
}  // namespace zk
