// Scroll-view motion: clamping, the elastic return, inertia, stopping, and scrolling switched off.
#include <gtest/gtest.h>

#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/scroll_physics.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/ui_factory.h"
#include "present_fixture.h"

namespace zk {
namespace {

// A 300-unit-high view over a 1000-unit list whose top starts at the view's top (position y = 0);
// scrolling up raises y to at most 700.
class ScrollPhysicsTest : public ::testing::Test {
  protected:
    ui::ScrollBounds view{{-100, -150}, {100, 150}};
    ui::ScrollBounds ContentAt(float y) const { return {{-100, 150 - 1000 + y}, {100, 150 + y}}; }

    // Drags from y = 0 by `distance` in `steps` frames, then lets go and runs `seconds` of frames.
    float DragAndRelease(ui::ScrollPhysics& physics, float start, float distance, int steps, float seconds) {
        float position = start;
        physics.BeginDrag({0, 0}, {0, position});
        for (int i = 1; i <= steps; ++i) {
            Vec2 next =
                physics.Drag({0, distance * static_cast<float>(i) / steps}, {0, position}, view, ContentAt(position));
            position = physics.Step(DT, next, view, ContentAt(next.y)).y;
        }
        physics.EndDrag();
        for (float t = 0; t < seconds; t += DT) {
            position = physics.Step(DT, {0, position}, view, ContentAt(position)).y;
        }
        return position;
    }
    static constexpr float DT = 1.0f / 60.0f;
};

TEST_F(ScrollPhysicsTest, ClampedContentNeverLeavesItsBounds) {
    ui::ScrollPhysics physics;
    physics.settings.movement = ui::MovementType::Clamped;
    EXPECT_NEAR(DragAndRelease(physics, 0, -200, 10, 1), 0, 1e-3f);    // pulled down past the top
    EXPECT_NEAR(DragAndRelease(physics, 0, 2000, 10, 1), 700, 1e-3f);  // flung far past the end
    float inside = DragAndRelease(physics, 0, 300, 10, 0);
    EXPECT_NEAR(inside, 300, 1e-3f);
}

TEST_F(ScrollPhysicsTest, ElasticContentStretchesLessThanTheFingerAndSpringsBack) {
    ui::ScrollPhysics physics;
    physics.BeginDrag({0, 0}, {0, 0});
    Vec2 pulled = physics.Drag({0, -200}, {0, 0}, view, ContentAt(0));
    EXPECT_LT(pulled.y, 0);
    EXPECT_GT(pulled.y, -200);  // the rubber band gives less than the finger moved
    EXPECT_NEAR(pulled.y, -ui::ScrollPhysics::RubberDelta(200, 300), 1e-3f);
    physics.EndDrag();
    float position = pulled.y;
    for (int frame = 0; frame < 60; ++frame) {
        position = physics.Step(DT, {0, position}, view, ContentAt(position)).y;
    }
    EXPECT_NEAR(position, 0, 0.5f);
    EXPECT_EQ(physics.velocity, Vec2{});
}

TEST_F(ScrollPhysicsTest, AFlingGlidesOnSlowingDownAndStopMovementEndsIt) {
    ui::ScrollPhysics physics;
    float released = DragAndRelease(physics, 0, 60, 4, 0);
    float speed = physics.velocity.y;
    EXPECT_GT(speed, 100);  // the finger's speed carries on after release
    float position = released;
    for (int i = 0; i < 30; ++i) {
        position = physics.Step(DT, {0, position}, view, ContentAt(position)).y;
    }
    EXPECT_GT(position, released + 50);
    EXPECT_LT(physics.velocity.y, speed);
    EXPECT_GT(physics.velocity.y, 0);
    physics.Stop();
    float stopped = physics.Step(DT, {0, position}, view, ContentAt(position)).y;
    EXPECT_EQ(stopped, position);
    EXPECT_EQ(physics.velocity, Vec2{});
}

TEST_F(ScrollPhysicsTest, AnAxisSwitchedOffNeverMoves) {
    ui::ScrollPhysics physics;
    physics.settings.vertical = false;
    physics.settings.horizontal = true;
    physics.BeginDrag({0, 0}, {0, 0});
    Vec2 dragged = physics.Drag({0, 150}, {0, 0}, view, ContentAt(0));
    EXPECT_EQ(dragged.y, 0);
}

TEST(ScrollPhysicsPadding, ContentShorterThanTheViewSticksToItsPivotSide) {
    ui::ScrollBounds view{{0, 0}, {100, 300}};
    ui::ScrollBounds content{{0, 200}, {100, 300}};  // 100 high, at the top
    ui::ScrollBounds padded = ui::ScrollPhysics::PadToView(content, view, {0.5f, 1});
    EXPECT_FLOAT_EQ(padded.min.y, 0);
    EXPECT_FLOAT_EQ(padded.max.y, 300);
    ui::ScrollPhysics physics;
    EXPECT_EQ(physics.Offset(view, padded, {}), Vec2{});
}

class ScrollViewTest : public testing::PresentFixture {
  protected:
    ScrollViewTest() {
        Canvas& canvas = ui::CreateCanvas(engine, "Canvas");
        RectTransform& viewport = ui::CreateRect(canvas.Owner(), "Viewport", {0.5f, 0.5f}, {0, 0}, {400, 351});
        ui::AddImage(viewport.Owner(), Sprite::Rect());
        scroll = &viewport.Owner().AddComponent<ScrollView>();
        content = &ui::CreateRect(viewport.Owner(), "Content", {0.5f, 1}, {0, 0}, {400, 27 * 40}, {0.5f, 1});
        scroll->SetContent(content);
        Frames();
    }
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollViewTest, DraggingScrollsAndSwitchedOffScrollingDoesNot) {
    Drag({640, 300}, {640, 420}, 6);
    float afterDrag = content->AnchoredPosition().y;
    EXPECT_GT(afterDrag, 80);
    scroll->StopMovement();
    Frames(30);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, afterDrag);

    scroll->vertical = false;
    Drag({640, 300}, {640, 420}, 6);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, afterDrag);
    scroll->vertical = true;
    scroll->SetEnabled(false);
    Drag({640, 300}, {640, 420}, 6);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, afterDrag);
}

TEST_F(ScrollViewTest, ContentPutPastTheEdgeByCodeStaysWhenStoppedAndReturnsWhenNot) {
    // A list view clamps its content by hand at the first rank and stops the motion there.
    content->SetAnchoredPosition({0, -60});
    scroll->StopMovement();
    Frames(40);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);  // elastic: springs back to the top
    content->SetAnchoredPosition({0, 200});
    scroll->SetVelocity({0, 800});
    Frames(2);
    EXPECT_GT(content->AnchoredPosition().y, 200);
    scroll->StopMovement();
    float stopped = content->AnchoredPosition().y;
    Frames(10);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, stopped);
}

TEST_F(ScrollViewTest, TheMouseWheelScrollsWithinTheBounds) {
    auto wheel = [&](float notches) {
        present->InjectWheel(notches);
        Frames();
    };
    MoveTo({640, 360});
    wheel(-2);  // towards the user: further down the list
    EXPECT_NEAR(content->AnchoredPosition().y, 2 * scroll->scrollSensitivity, 0.5f);
    wheel(10);  // far back up: stops at the top
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);
    MoveTo({40, 40});  // outside the view the wheel does nothing
    wheel(-2);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);
}

}  // namespace
}  // namespace zk
