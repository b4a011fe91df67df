/*
 * Drives tweens with chosen frame lengths and checks the values they write, when their callbacks
 * run and when they stop being active. A tween gets its end value, its duration and a setter, then
 * chained calls add easing, delay, loops or another time source. Each Frame advances the running
 * tweens and hands the new value to the setter. Sequences place several tweens on one timeline.
 * Setters here often write to locals of the test through references, so those locals must outlive
 * the last frame that runs the tween.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

using ::testing::ElementsAre;

// Frames here are up to 10 s long: lift the per-frame clamp so game time follows the clock exactly.
class Tweens : public EngineTest {
  protected:
    Tweens() { engine.GetTime().SetMaxFixedStepsPerFrame(1000); }
};

struct EaseCase {
    const char* name;
    Ease ease;
    float at25, at50, at75;  // eased progress at a quarter, half and three quarters of the time
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure, where it would otherwise print the raw bytes of the struct.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseValues : public Tweens, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseValues, TweenPassesThroughTheCurveAndEndsExactly) {
    const EaseCase& c = GetParam();
    float value = -1;
    engine.Tweens().FromTo<float>(nullptr, 0.0f, 100.0f, 1.0, [&](const float& v) { value = v; }).SetEase(c.ease);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Frame(0.25);
        seen.push_back(value);
    }
    // The table holds fractions of the way and the range is 0 to 100, so InQuad should be at 6.25
    // after a quarter of a second.
    EXPECT_NEAR(seen[0], 100 * c.at25, 1e-3);
    EXPECT_NEAR(seen[1], 100 * c.at50, 1e-3);
    EXPECT_NEAR(seen[2], 100 * c.at75, 1e-3);
    // The last value is compared exactly, because a finished tween must rest on its end value and
    // not on a rounded one beside it.
    EXPECT_EQ(seen[3], 100.0f);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

// The fractions follow from the curve formulas: InOutCubic at a quarter is 4 * 0.25^3 = 0.0625.
// The Back curves go below 0 or above 1, so eased progress must not be clamped to that range.
INSTANTIATE_TEST_SUITE_P(Table, EaseValues,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f, 0.75f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
                                           EaseCase{"InCubic", Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
                                           EaseCase{"OutCubic", Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
                                           EaseCase{"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
                                           EaseCase{"InQuint", Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f},
                                           EaseCase{"OutQuint", Ease::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f},
                                           EaseCase{"InOutQuint", Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
                                           EaseCase{"InSine", Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
                                           EaseCase{"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
                                           EaseCase{"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
                                           EaseCase{"InBack", Ease::InBack, -0.0641365f, -0.0876975f, 0.1825903f},
                                           EaseCase{"OutBack", Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641365f}),
                         [](const ::testing::TestParamInfo<EaseCase>& paramInfo) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(paramInfo.param.name);
                         });

TEST_F(Tweens, CustomCurveDelayAndStartValueReadWhenTheDelayEnds) {
    Vec3 position{0, 0, 0};
    engine.Tweens()
        .To<Vec3>(
            nullptr, [&] { return position; }, [&](const Vec3& v) { position = v; }, Vec3{10, 0, 0}, 1.0)
        .SetDelay(0.5)
        .SetEase([](float t) { return t * t * t * t; });
    Frame(0.25);
    position = {2, 0, 0};  // moved by someone else during the delay: the tween starts from here
    Frame(0.25);
    // Two frames of 0.25 s use up the delay exactly, so no time is left over to move the value.
    EXPECT_EQ(position, Vec3(2, 0, 0));
    Frame(0.5);
    // Half of the tween's second has passed since the delay, so the curve gives 0.5^4 = 0.0625 of
    // the 8 units between 2 and 10.
    EXPECT_NEAR(position.x, 2 + 8 * 0.0625f, 1e-4);
    Frame(0.5);
    EXPECT_EQ(position, Vec3(10, 0, 0));
}

TEST_F(Tweens, ATweenMadeDuringAFrameFirstMovesOnTheNext) {
    float value = -1;
    Recorder& recorder = AddRecorder(engine.CreateObject("r"), "r");
    recorder.onUpdate = [&](Recorder&) {
        if (engine.GetTime().FrameCount() != 1) return;
        engine.Tweens().FromTo<float>(nullptr, 0, 1, 1.0, [&](const float& v) { value = v; }).SetEase(Ease::Linear);
    };
    Frame(0.5);
    EXPECT_EQ(value, -1);  // not touched in the frame that made it
    Frame(0.25);
    // Only the 0.25 s of the second frame counts; with the first frame's 0.5 s included the value
    // would be 0.75.
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(Tweens, FiftyFixedSizeFramesEndAOneSecondTweenOnTheFiftieth) {
    int completions = 0;
    Frame();
    engine.Tweens().FromTo<float>(nullptr, 0, 1, 1.0, [](const float&) {}).OnComplete([&] { ++completions; });
    // 0.02 has no exact binary form, so a sum of fifty such steps can fall just short of 1. The
    // tween must still end on the fiftieth frame and not one frame later.
    for (int i = 0; i < 49; ++i) Frame(0.02);
    EXPECT_EQ(completions, 0);
    Frame(0.02);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, SequencePlaysItsTimelineAndCallbacksInOrder) {
    float a = 0, b = 0;
    std::vector<std::string> events;
    auto& tw = engine.Tweens();
    Tween first =
        tw.FromTo<float>(nullptr, 0, 1, 1.0, [&](const float& v) { a = v; }).SetEase(Ease::Linear).OnComplete([&] {
            events.push_back("first done");
        });
    Tween second = tw.FromTo<float>(nullptr, 0, 10, 0.5, [&](const float& v) { b = v; }).SetEase(Ease::Linear);
    Tween joined =
        tw.FromTo<float>(nullptr, 0, 1, 0.5, [](const float&) {}).OnComplete([&] { events.push_back("joined done"); });
    Sequence sequence = tw.CreateSequence();
    // The first tween fills 0 to 1 s, the interval runs to 1.5 s, and the callback sits at that
    // point. The second tween then runs to 2 s. Join starts its tween together with the one
    // appended before it, so it adds no length here and the total is 1 + 0.5 + 0.5.
    sequence.Append(first)
        .AppendInterval(0.5)
        .AppendCallback([&] { events.push_back("callback"); })
        .Append(second)
        .Join(joined)
        .OnComplete([&] { events.push_back("sequence done"); });
    EXPECT_DOUBLE_EQ(sequence.Duration(), 2.0);

    Frame(0.5);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0);
    // This single long frame crosses several points of the timeline. The first tween must still be
    // brought to its end, and the callbacks must still run in timeline order.
    Frame(1.0);  // 1.5 s: first done, interval over, callback due
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_THAT(events, ElementsAre("first done", "callback"));
    Frame(0.25);
    EXPECT_FLOAT_EQ(b, 5.0f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(b, 10.0f);
    EXPECT_THAT(events, ElementsAre("first done", "callback", "joined done", "sequence done"));
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(sequence.IsComplete());
}

TEST_F(Tweens, KillStopsWhereItIsOrCompletesOnRequest) {
    float plain = 0, completed = 0;
    int plainDone = 0, completedDone = 0;
    Tween t1 = engine.Tweens().FromTo<float>(nullptr, 0, 1, 1.0, [&](const float& v) { plain = v; });
    t1.SetEase(Ease::Linear).OnComplete([&] { ++plainDone; });
    Tween t2 = engine.Tweens().FromTo<float>(nullptr, 0, 1, 1.0, [&](const float& v) { completed = v; });
    t2.SetEase(Ease::Linear).OnComplete([&] { ++completedDone; });
    Frame(0.5);
    Frame(0.25);
    // Both tweens stand at 0.75 here. A plain Kill leaves the value there and skips the completion
    // callback, while Kill(true) writes the end value and runs the callback once.
    t1.Kill();
    t2.Kill(true);
    t2.Kill(true);  // no second completion
    // A tween still running would reach 1 in this frame, so a value of 0.75 afterwards shows that
    // it stopped.
    Frame(0.25);
    EXPECT_FLOAT_EQ(plain, 0.75f);
    EXPECT_EQ(plainDone, 0);
    EXPECT_EQ(completed, 1.0f);
    EXPECT_EQ(completedDone, 1);
    EXPECT_FALSE(t1.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);

    // Killing a sequence with completion lands every part on its end.
    float s = 0;
    Sequence sequence = engine.Tweens().CreateSequence();
    sequence.Append(engine.Tweens().FromTo<float>(nullptr, 0, 3, 1.0, [&](const float& v) { s = v; }));
    Frame(0.1);
    sequence.Kill(true);
    EXPECT_EQ(s, 3.0f);
}

TEST_F(Tweens, TweenOfADestroyedTargetStopsWithoutCompleting) {
    GameObject& box = engine.CreateObject("box");
    int completions = 0;
    Tween move = engine.Tweens().MoveTo(box, {10, 0, 0}, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frame(0.5);
    EXPECT_NEAR(box.GetTransform().Position().x, 5, 1e-4);
    engine.Destroy(box);
    Frame(0.25);  // destroyed at the end of this frame
    // A tween still alive would pass its full second here, at 1.25 s, and complete. A completion
    // count of 0 therefore shows that it was dropped along with its target.
    Frame(0.5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(Tweens, UnscaledTweensRunWhileGameTimeIsStopped) {
    Color scaled, unscaled;
    engine.Tweens()
        .FromTo<Color>(nullptr, Color::Black(), Color::White(), 1.0, [&](const Color& c) { scaled = c; })
        .SetEase(Ease::Linear);
    engine.Tweens()
        .FromTo<Color>(nullptr, Color::Black(), Color::White(), 1.0, [&](const Color& c) { unscaled = c; })
        .SetEase(Ease::Linear)
        .SetUnscaledTime();
    // A time scale of 0 halts game time but not the clock, so the unscaled tween still covers 0.5
    // + 0.25 of its second.
    engine.GetTime().SetTimeScale(0);
    Frame(0.5);
    Frame(0.25);
    EXPECT_EQ(scaled.r, 0.0f);  // applied at progress 0, not moving
    EXPECT_FLOAT_EQ(unscaled.r, 0.75f);
}

TEST_F(Tweens, YoyoLoopsComeBackAndRestartLoopsRepeat) {
    Vec2 yoyo, restart;
    engine.Tweens()
        .FromTo<Vec2>(nullptr, {0, 0}, {4, 8}, 1.0, [&](const Vec2& v) { yoyo = v; })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Tween forever = engine.Tweens()
                        .FromTo<Vec2>(nullptr, {0, 0}, {4, 8}, 1.0, [&](const Vec2& v) { restart = v; })
                        .SetEase(Ease::Linear)
                        .SetLoops(-1);
    Frame(0.5);
    Frame(1.0);  // 1.5 s: yoyo on its way back, restart half-way through loop 2
    EXPECT_EQ(yoyo, Vec2(2, 4));
    EXPECT_EQ(restart, Vec2(2, 4));
    Frame(0.5);
    EXPECT_EQ(yoyo, Vec2(0, 0));
    EXPECT_TRUE(forever.IsActive());
    // The restarting tween stands at 2 s, and 10.25 s more makes 12.25 s. Whole loops drop out
    // even when one frame spans ten of them, which leaves a quarter of the way to (4, 8).
    Frame(10.25);
    EXPECT_EQ(restart, Vec2(1, 2));
}

TEST_F(Tweens, ShakeStaysWithinStrengthAndReturnsHome) {
    auto runShake = [](std::uint64_t seed) {
        // Every run has its own clock and engine, so two runs differ in nothing but the seed. The
        // clock is declared first because the engine uses it and must be destroyed before it.
        TestClock shakeClock;
        Engine e(shakeClock);
        // Seeding comes before the shake is created, so that whatever the shake draws comes from
        // this seed.
        e.GetRandom().Seed(seed);
        GameObject& camera = e.CreateObject("camera");
        camera.GetTransform().SetPosition({5, 5, -10});
        e.Tweens().ShakePosition(camera, 1.0, {2, 1, 0}, 10, 90);
        std::vector<Vec3> path;
        // Twenty steps of 0.05 s cover the shake's one second, so the last position recorded is
        // the one it comes to rest at.
        for (int i = 0; i < 20; ++i) {
            shakeClock.AdvanceSeconds(0.05);
            e.RunFrame();
            path.push_back(camera.GetTransform().Position());
        }
        return path;
    };
    const std::vector<Vec3> path = runShake(7);
    float farthest = 0;
    for (const Vec3& p : path) {
        // Strength is set per axis: x may stray by 2 and y by 1 from the start, with a little room
        // for rounding, and z has strength 0 and must not move.
        EXPECT_LE(std::fabs(p.x - 5), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - 5), 1.0f + 1e-4f);
        EXPECT_EQ(p.z, -10);
        farthest = std::max(farthest, (p - Vec3{5, 5, -10}).Length());
    }
    EXPECT_GT(farthest, 0.5f);  // it really moved
    EXPECT_EQ(path.back(), Vec3(5, 5, -10));
    EXPECT_EQ(runShake(7), path);  // the same seed shakes the same way
    EXPECT_NE(runShake(8), path);
}

}  // namespace
}  // namespace zk::testing
