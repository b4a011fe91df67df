/*
 * Checks what the engine does within a frame and from frame to frame: the order of the hooks, how
 * many 0.02 s fixed steps run, and what pausing, quitting, holding time or a throwing system
 * changes. Components and systems write into the fixture's one journal, so a single list shows how
 * their calls interleave. Time comes from a test clock, moved by the test itself, by the engine's
 * Run or by the frame driver, so a 300 s pause costs no real waiting. GoogleTest builds a new
 * fixture for each test, so no clock, journal or engine state carries over.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_driver.h"
#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

using ::testing::ElementsAre;

// Notes system hooks in the journal the recorders also use. AddSystem supplies the engine as the
// first constructor argument, so callers pass only the journal.
class JournalSystem : public EngineSystem {
  public:
    JournalSystem(Engine& engine, Journal& journal) : _engine(&engine), _journal(&journal) {}
    void FixedStep(float dt) override {
        _journal->push_back("sys.FixedStep");
        lastDt = dt;
        // Game time is read here, inside the step, because the journal holds only hook names.
        lastStepTime = _engine->GetTime().GameTime();
    }
    void ProcessInput() override {
        _journal->push_back("sys.ProcessInput");
        // Calling an empty std::function throws, so a test that sets no hook must skip the call.
        if (onInput) onInput();
    }
    void LateFrame() override { _journal->push_back("sys.LateFrame"); }
    void Render() override { _journal->push_back("sys.Render"); }
    void OnApplicationPause(bool paused) override { _journal->push_back(paused ? "sys.Pause" : "sys.Resume"); }

    float lastDt = 0;
    double lastStepTime = 0;
    std::function<void()> onInput;

  private:
    Engine* _engine;
    Journal* _journal;
};

using Loop = EngineTest;

TEST_F(Loop, FrameRunsPhasesInTheDocumentedOrder) {
    JournalSystem& system = engine.AddSystem<JournalSystem>(journal);
    AddRecorder(engine.CreateObject("a"), "a");
    // Drops what the recorder noted while it was being added, so the expected list begins at
    // Start.
    journal.clear();
    // 0.04 s holds two fixed steps. Each runs the component's FixedUpdate before the system's
    // FixedStep, and input is polled once, after both.
    Frame(0.04);
    EXPECT_THAT(journal, ElementsAre("a.Start", "a.FixedUpdate", "sys.FixedStep", "a.FixedUpdate", "sys.FixedStep",
                                     "sys.ProcessInput", "a.Update", "a.LateUpdate", "sys.LateFrame", "sys.Render"));
    EXPECT_FLOAT_EQ(system.lastDt, 0.02f);
    EXPECT_DOUBLE_EQ(system.lastStepTime, 0.04);  // inside a step, game time is that step's time
}

// Adding a type that is already present returns the existing system; before the first add, the
// lookup gives null.
TEST_F(Loop, SystemsAreTypedAndUnique) {
    EXPECT_EQ(engine.GetSystem<JournalSystem>(), nullptr);
    JournalSystem& first = engine.AddSystem<JournalSystem>(journal);
    JournalSystem& again = engine.AddSystem<JournalSystem>(journal);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(engine.GetSystem<JournalSystem>(), &first);
}

// One row of the accumulator table. Both vectors need the same length, since the step counts are
// compared as a whole.
struct StepCase {
    const char* name;
    float timeScale;
    int maxSteps;
    std::vector<double> frames;      // seconds of real time per frame
    std::vector<int> expectedSteps;  // fixed steps run in each of those frames
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure, not
// the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedSteps : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, AccumulatorRunsTheExpectedNumberOfSteps) {
    const StepCase& c = GetParam();
    engine.GetTime().SetTimeScale(c.timeScale);
    engine.GetTime().SetMaxFixedStepsPerFrame(c.maxSteps);
    int fixedUpdates = 0;
    struct Counter : Component {
        explicit Counter(int& n) : count(&n) {}
        void FixedUpdate() override { ++*count; }
        int* count;
    };
    engine.CreateObject("counter").AddComponent<Counter>(fixedUpdates);
    engine.RunFrame();  // starts the counter without time passing
    std::vector<int> steps;
    for (double seconds : c.frames) {
        // The step count is cumulative, so one frame's steps are the difference across that frame.
        const auto before = engine.GetTime().FixedStepCount();
        Frame(seconds);
        steps.push_back(static_cast<int>(engine.GetTime().FixedStepCount() - before));
    }
    EXPECT_EQ(steps, c.expectedSteps);
    // Cross-check from the component's side: each step the engine counted gave exactly one
    // FixedUpdate.
    int total = 0;
    for (int n : steps) total += n;
    EXPECT_EQ(fixedUpdates, total);
}

// Each count is the scaled time plus the carried remainder, divided by 0.02 s. In
// remainder_carries, 0.05 runs 2 steps and keeps 0.01, then 0.01 completes one more. In the hitch
// row, 1.0 s is worth 50 steps: 10 run and the rest are dropped, otherwise the next frame would
// run 10 again, not 1. At half speed, 0.04 counts as 0.02, and the two 0.02 frames must join to
// make one step.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedSteps,
    ::testing::Values(
        StepCase{"exact_step", 1, 10, {0.02, 0.02}, {1, 1}},
        StepCase{"half_steps_accumulate", 1, 10, {0.01, 0.01, 0.01}, {0, 1, 0}},
        StepCase{"remainder_carries", 1, 10, {0.05, 0.01, 0.03}, {2, 1, 1}},
        StepCase{"sixty_fps", 1, 10, {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, {0, 1, 1, 1, 1, 1}},
        StepCase{"hitch_is_bounded_and_dropped", 1, 10, {1.0, 0.02}, {10, 1}},
        StepCase{"bound_of_three", 1, 3, {0.1, 0.1}, {3, 3}},
        StepCase{"half_speed", 0.5f, 10, {0.04, 0.02, 0.02}, {1, 0, 1}},
        StepCase{"double_speed", 2, 10, {0.02, 0.03}, {2, 3}}, StepCase{"stopped", 0, 10, {1.0, 0.5}, {0, 0}}),
    [](const ::testing::TestParamInfo<StepCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(Loop, TimeTracksGameAndRealTimeSeparately) {
    const Time& time = engine.GetTime();
    Frame(0.1);
    EXPECT_EQ(time.FrameCount(), 1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    // The new scale applies from the next frame on: game time grows by 0.1 and then 0.05, real
    // time by 0.1 twice.
    engine.GetTime().SetTimeScale(0.5f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.15);
    EXPECT_DOUBLE_EQ(time.RealTimeSinceStart(), 0.2);
    clock.AdvanceSeconds(0.5);  // real time moves within a frame, game time does not
    EXPECT_DOUBLE_EQ(time.RealTimeSinceStart(), 0.7);
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.15);
    EXPECT_EQ(time.FrameCount(), 2);
}

TEST_F(Loop, PausedTimeIsNotFrameTime) {
    JournalSystem& system = engine.AddSystem<JournalSystem>(journal);
    (void)system;
    Frame(0.02);
    journal.clear();
    engine.SetApplicationPaused(true);
    clock.AdvanceSeconds(300);
    engine.RunFrame();  // only input is polled while paused
    engine.SetApplicationPaused(false);
    Frame(0.02);
    // The 300 s show up in real time only. The paused RunFrame is not counted either, which leaves
    // two frames and 0.04 s of game time.
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), 0.02f);
    EXPECT_DOUBLE_EQ(engine.GetTime().GameTime(), 0.04);
    EXPECT_DOUBLE_EQ(engine.GetTime().RealTimeSinceStart(), 300.04);
    EXPECT_EQ(engine.GetTime().FrameCount(), 2);
    EXPECT_THAT(journal, ElementsAre("sys.Pause", "sys.ProcessInput", "sys.Resume", "sys.FixedStep", "sys.ProcessInput",
                                     "sys.LateFrame", "sys.Render"));
}

TEST_F(Loop, RunPacesFramesOnTheTestClockUntilQuit) {
    engine.SetTargetFrameRate(50);
    GameObject& object = engine.CreateObject("quitter");
    AddRecorder(object, "q").onUpdate = [&](Recorder&) {
        // FrameCount already includes the running frame during Update, so the tenth frame asks to
        // quit and is also the last.
        if (engine.GetTime().FrameCount() == 10) engine.Quit(3);
    };
    EXPECT_EQ(engine.Run(), 3);
    EXPECT_EQ(engine.GetTime().FrameCount(), 10);
    // The first frame starts at once; each later one 0.02 s after the previous.
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 9);
    EXPECT_DOUBLE_EQ(engine.GetTime().GameTime(), 0.18);
    EXPECT_EQ(CallsOf("q").back(), "Quit");
}

// Fast frames: one fixed step of test-clock time before each, none while the hold is on (the game's wait
// for a backend answer), and Run's exit code is Quit's.
TEST_F(Loop, FastFramesAdvanceTheTestClockUnlessTimeIsHeld) {
    FrameDriver frames(engine, clock);
    bool held = false;
    frames.HoldTimeWhile([&] { return held; });
    frames.Frame();
    frames.Frame();
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 2);
    held = true;
    // Held frames still run and count, 2 + 5 = 7, but bring no fixed step.
    for (int i = 0; i < 5; ++i) frames.Frame();
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 2);
    EXPECT_EQ(engine.GetTime().FrameCount(), 7);
    held = false;
    GameObject& object = engine.CreateObject("quitter");
    AddRecorder(object, "q").onUpdate = [&](Recorder&) {
        // Two steps ran before the hold, so the second frame after it reaches step 4, at 4 x 0.02
        // = 0.08 s.
        if (engine.GetTime().FixedStepCount() == 4) engine.Quit(7);
    };
    EXPECT_EQ(frames.Run(), 7);
    EXPECT_DOUBLE_EQ(engine.GetTime().GameTime(), 0.08);
}

TEST_F(Loop, QuitAskedWhilePausedEndsTheLoop) {
    JournalSystem& system = engine.AddSystem<JournalSystem>(journal);
    int polls = 0;
    // Input is still polled during a pause, which makes it the only place here from which the
    // paused loop can be ended.
    system.onInput = [&] {
        if (++polls == 3) engine.Quit(5);  // e.g. the window closed while in the background
    };
    AddRecorder(engine.CreateObject("a"), "a");
    engine.SetApplicationPaused(true);
    EXPECT_EQ(engine.Run(), 5);
    // No frame was counted, yet the component still gets its Quit hook.
    EXPECT_EQ(engine.GetTime().FrameCount(), 0);
    EXPECT_EQ(CallsOf("a").back(), "Quit");
}

class FailingSystem : public EngineSystem {
  public:
    void FixedStep(float) override { throw std::runtime_error("step failed"); }
};

TEST_F(Loop, AThrowingSystemDoesNotStopTheFrame) {
    // Added ahead of the journal system, so that the exception comes with another system's
    // FixedStep still to run.
    engine.AddSystem<FailingSystem>();
    JournalSystem& after = engine.AddSystem<JournalSystem>(journal);
    (void)after;
    AddRecorder(engine.CreateObject("a"), "a");
    journal.clear();
    Frame(0.02);
    EXPECT_THAT(journal, ElementsAre("a.Start", "a.FixedUpdate", "sys.FixedStep", "sys.ProcessInput", "a.Update",
                                     "a.LateUpdate", "sys.LateFrame", "sys.Render"));
}

TEST_F(Loop, ScreenSleepSettingNotifiesOnChange) {
    std::vector<ScreenSleep> seen;
    Subscription sub = engine.OnScreenSleepChanged.Subscribe([&](ScreenSleep s) { seen.push_back(s); });
    engine.SetScreenSleep(ScreenSleep::NeverSleep);
    // Setting the same value again must not notify, hence the single entry in the list.
    engine.SetScreenSleep(ScreenSleep::NeverSleep);
    EXPECT_EQ(seen, std::vector<ScreenSleep>{ScreenSleep::NeverSleep});
    EXPECT_EQ(engine.GetScreenSleep(), ScreenSleep::NeverSleep);
}

}  // namespace
}  // namespace zk::testing
