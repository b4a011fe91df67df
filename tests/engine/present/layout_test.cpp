// Rectangle layout and canvas scaling at several window sizes and aspect ratios.
#include <gtest/gtest.h>

#include "engine/present/ui/canvas.h"
#include "engine/present/ui/layout.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/present/ui/ui_tree.h"
#include "present_fixture.h"

namespace zk {
namespace {

// Checks rectangle layout first as plain arithmetic on specs and canvas scales, then through live
// RectTransforms whose canvas is resized. Expected values are worked out by hand from anchors,
// pivot, offset and size. In the fixture-based tests a frame has to run after the screen size
// changes, because the layout pass brings the scale and rectangles up to date. Comparisons use a
// tolerance, which the resize test widens where pixels are divided by the canvas scale.
void ExpectVec(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(Layout, SizeAndPositionFollowAnchorsPivotAndOffsets) {
    struct Case {
        const char* what;
        ui::RectSpec spec;
        Vec2 size;
        Vec2 position;  // pivot relative to the parent's centre pivot
    };
    const Vec2 parent{1000, 500};
    // Each spec lists lower anchor, upper anchor, pivot, anchored position and size delta,
    // followed by the expected size and position.
    const Case cases[] = {
        {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}}, {100, 50}, {10, -20}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}}, {80, 40}, {490, 240}},
        {"bottom-left, pivot low-left", {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {80, 40}}, {80, 40}, {-495, -245}},
        {"stretched inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {960, 480}, {0, 0}},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 90}}, {1000, 90}, {0, 250}},
        {"left half, pivot right", {{0, 0}, {0.5f, 1}, {1, 0.5f}, {0, 0}, {0, 0}}, {500, 500}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Size is the parent's size times the anchor span, plus the delta. The stretched inset
        // gives 1000 × 1 - 40 = 960 wide, while a rect whose anchors coincide gets just its delta.
        ExpectVec(ui::LayoutSize(c.spec, parent), c.size);
        // The reference point lies between the anchors at the pivot's fraction and is measured
        // from the parent's pivot, then the offset is added. For the top-right corner that is 500
        // - 10 = 490 and 250 - 10 = 240. For the left half with its pivot on the right, the point
        // falls on the parent's centre, giving 0.
        ExpectVec(ui::LayoutPosition(c.spec, parent, {0.5f, 0.5f}), c.position);
    }
    // A parent whose pivot is its lower-left corner moves every reference point by half its size.
    ui::RectSpec centred;
    // Only the offset is set here, so the expected (500, 250) rests on the spec's default anchors
    // being at the centre.
    centred.anchoredPosition = {0, 0};
    ExpectVec(ui::LayoutPosition(centred, parent, {0, 0}), {500, 250});
}

TEST(Layout, CanvasScaleBlendsWidthAndHeightOnALogScale) {
    const Vec2 reference{1280, 720};
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // For 2400 × 1080 the ratios are 2400 / 1280 = 1.875 and 1080 / 720 = 1.5. Match 0 takes the
    // width ratio and match 1 the height ratio. At 0.5 the blend of logarithms is the geometric
    // mean, √(1.875 × 1.5) = 1.67705, where a plain average would give 1.6875.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},      {{2560, 1440}, 0.5f, 2.0f},    {{640, 360}, 0.5f, 0.5f},
        {{1920, 1080}, 0.0f, 1.5f},     {{2400, 1080}, 0.0f, 1.875f},  {{2400, 1080}, 1.0f, 1.5f},
        {{2400, 1080}, 0.5f, 1.67705f}, {{1024, 768}, 1.0f, 1.06667f}, {{1024, 768}, 0.5f, 0.92376f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ui::CanvasScaleFactor(c.screen, reference, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // A screen without size has no usable logarithm, so the scale falls back to exactly 1.
    EXPECT_EQ(ui::CanvasScaleFactor({0, 0}, reference, 0.5f), 1.0f);
}

class RectTransformTest : public testing::PresentFixture {};

TEST_F(RectTransformTest, CornerAnchoredRectsKeepTheirMarginsAtEveryWindowSize) {
    Canvas& canvas = ui::CreateCanvas(engine, "Canvas");
    RectTransform& corner = ui::CreateRect(canvas.Owner(), "Settings", {1, 1}, {-40, -40}, {64, 64});
    RectTransform& bar = ui::CreateStretched(canvas.Owner(), "Bar", {0, 0}, {1, 0}, {0, 80});
    // With the pivot on the lower edge the 80 units of height grow upward from the bottom of the
    // canvas. A centred pivot at the same spot would put half the bar below it.
    bar.SetPivot({0.5f, 0});
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1024, 768}, Vec2{800, 600}}) {
        present->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // The new screen size reaches the scale and the rectangles through a frame, so this comes
        // before any of them is read.
        Frames();
        float scale = canvas.ScaleFactor();
        SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
        ExpectVec(canvas.CanvasSize(), screen / scale, 0.01f);
        // The corner button's centre stays 40 canvas units from the top-right corner.
        gfx::Point centre = ui::LocalToScreen(corner.Owner()).Apply({0, 0});
        EXPECT_NEAR(centre.x, screen.x - 40 * scale, 0.05f);
        EXPECT_NEAR(centre.y, screen.y - 40 * scale, 0.05f);
        ExpectVec(corner.AnchoredPosition(), {-40, -40});
        // The bottom bar spans the canvas width, 80 units high, on the bottom edge.
        ExpectVec(bar.Size(), {screen.x / scale, 80}, 0.01f);
        EXPECT_TRUE(ui::ContainsScreenPoint(bar.Owner(), {screen.x / 2, 1}));
        // Hit tests take screen pixels, so the bar's height is multiplied by the scale. 81 units
        // up is just above its top edge.
        EXPECT_FALSE(ui::ContainsScreenPoint(bar.Owner(), {screen.x / 2, 81 * scale}));
    }
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas& canvas = ui::CreateCanvas(engine, "Canvas");
    RectTransform& rect = ui::CreateRect(canvas.Owner(), "Coin", {1, 0}, {-100, 50}, {40, 40});
    Frames();
    Vec3 local = rect.Owner().GetTransform().LocalPosition();
    rect.Owner().GetTransform().SetLocalPosition(local + Vec3{30, -10, 0});
    // The anchored position follows the transform at once, before any frame runs: -100 + 30 = -70
    // and 50 - 10 = 40. Were it not written back, the next layout pass would put the rect where it
    // was.
    ExpectVec(rect.AnchoredPosition(), {-70, 40});
    Frames();  // a layout pass keeps the moved position
    ExpectVec(rect.AnchoredPosition(), {-70, 40});
    EXPECT_NEAR(rect.Owner().GetTransform().LocalPosition().x, local.x + 30, 1e-3f);
    // Setting the size keeps the anchors' meaning: a stretched rect of a given size.
    RectTransform& stretched = ui::CreateStretched(canvas.Owner(), "Stretch", {0, 0}, {1, 1});
    // With anchors at opposite corners the size is the canvas size plus a delta, so SetSize has to
    // store the difference between 300 × 200 and the canvas size, not the given numbers.
    stretched.SetSize({300, 200});
    ExpectVec(stretched.Size(), {300, 200});
}

}  // namespace
}  // namespace zk
