/*
 * Checks the formulas behind the race's display with plain numbers, without a world or any
 * objects. Camera distance, smoothing, marker alpha, minimap pointer and boost bar are compared
 * with values worked out by hand. The tutorial's state is fed sequences of zone numbers, and both
 * the action returned and the state kept are checked.
 */
#include "game/race/race_display_math.h"

#include <gtest/gtest.h>

#include "game/race/smooth_damp.h"
#include "game/race/tutorial_state.h"

namespace zk {
namespace {

// Simulates 10 s at 60 frames a second, over 14 times the 0.7 s smoothing time. `velocity` must
// live outside the loop, because the smoothing carries it from frame to frame.
float SettleCameraZ(float speed) {
    float z = -10.8f;
    float velocity = 0;
    for (int frame = 0; frame < 600; ++frame)
        z = SmoothDamp(z, CameraDistanceForSpeed(speed), velocity, 0.7f, 1 / 60.0f);
    return z;
}

TEST(RaceCamera, SettlesAtRestAndPullsBackWithSpeed) {
    EXPECT_NEAR(SettleCameraZ(0), -10.8f, 1e-4f);
    EXPECT_NEAR(SettleCameraZ(10), -16.0f, 1e-3f);
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndHoldsOnZeroDelta) {
    float velocity = 0;
    float value = 0;
    float previous = 0;
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, 1.0f, velocity, 0.1f, 0.01f);
        EXPECT_LE(value, 1.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    // A zero time step must return the value unchanged.
    EXPECT_EQ(SmoothDamp(0.5f, 1.0f, velocity, 0.1f, 0.0f), 0.5f);
}

TEST(GhostMarker, FadesBetweenOneAndTwoUnits) {
    struct Case {
        float distance, alpha;
    } cases[] = {{2.5f, 1.0f}, {2.0f, 1.0f}, {1.5f, 0.5f}, {1.0f, 0.0f}, {0.8f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GhostMarkerAlpha(c.distance), c.alpha) << c.distance;
}

TEST(Minimap, PointerFollowsProgressAndStopsAtTheFinish) {
    // Start at x 10, finish at x 110, inner length 192 (a 200-wide minimap).
    EXPECT_FLOAT_EQ(MinimapPointerX(10, 10, 110, 192), 4.0f);
    // Halfway from 10 to 110 gives 4 + 0.5 * 192 = 100.
    EXPECT_FLOAT_EQ(MinimapPointerX(60, 10, 110, 192), 100.0f);
    EXPECT_FLOAT_EQ(MinimapPointerX(110, 10, 110, 192), 196.0f);
    EXPECT_FLOAT_EQ(MinimapPointerX(500, 10, 110, 192), 196.0f);
    EXPECT_LT(MinimapPointerX(5, 10, 110, 192), 4.0f);  // no clamp behind the start
}

TEST(BoostBar, FractionOfTheCarsCapacity) {
    EXPECT_FLOAT_EQ(BoostBarFraction(0, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(BoostBarFraction(25, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(BoostBarFraction(50, 1.0f), 1.0f);
    // Capacity is in seconds and the store in steps: 1.42 * 50 = 71, a full bar. The zero capacity
    // below must give 0 and not a division by zero.
    EXPECT_FLOAT_EQ(BoostBarFraction(71, 1.42f), 1.0f);
    EXPECT_FLOAT_EQ(BoostBarFraction(10, 0.0f), 0.0f);
}

TEST(TutorialState, ActionsFollowTheZoneTable) {
    using A = TutorialAction;
    // One event with the action it must return and the state it must leave. State 3 is final, so
    // zones 1 and 2 have no effect after it.
    struct Step {
        int part;
        A action;
        int state;
    };
    // The first race as driven: zone 1, 2, back over 1, then 3; repeats within a zone do nothing.
    const Step run[] = {{1, A::ShowAccelerate, 1},
                        {1, A::None, 1},
                        {2, A::StartRotate, 2},
                        {2, A::None, 2},
                        {1, A::ShowAccelerateAgain, 1},
                        {2, A::StartRotate, 2},
                        {3, A::Hide, 3},
                        {1, A::None, 3},
                        {2, A::None, 3}};
    TutorialState tutorial;
    for (const Step& step : run) {
        EXPECT_EQ(tutorial.OnTutorialPart(step.part), step.action) << step.part;
        EXPECT_EQ(tutorial.State(), step.state);
    }
}

// Reaching zone 2 without zone 1 changes the state but shows no hint, and an unknown part such as
// 7 leaves the state alone.
TEST(TutorialState, ZoneTwoFirstShowsNothing) {
    TutorialState tutorial;
    EXPECT_EQ(tutorial.OnTutorialPart(2), TutorialAction::None);
    EXPECT_EQ(tutorial.State(), 2);
    EXPECT_EQ(tutorial.OnTutorialPart(7), TutorialAction::None);
    EXPECT_EQ(tutorial.State(), 2);
}

}  // namespace
}  // namespace zk
