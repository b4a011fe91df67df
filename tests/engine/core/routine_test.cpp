/*
 * Runs coroutines on engine components and checks when they resume, in what order, and when their
 * frames are freed. Starting a routine runs it at once up to its first wait, and calls to Frame
 * drive the later steps. Routines note their steps in the fixture's journal, so a test reads the
 * order of events from one list, while a probe held as a local counts the frames that were
 * destroyed.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

using ::testing::ElementsAre;

// Counts destructions, to see that a routine's frame (and its locals) really went away.
struct Probe {
    explicit Probe(int* counter) : destroyed(counter) {}
    // A copy would add a second destruction for the same frame and spoil the count.
    Probe(const Probe&) = delete;
    ~Probe() { ++*destroyed; }
    int* destroyed;
};

class Host : public Component {};

// The coroutine frame keeps its own copy of each parameter, so the label is taken by value to
// outlive the caller's temporary. The two pointers are copied as pointers, and what they point to
// must live until the routine ends.
Routine WaitThenNote(Journal* journal, const Engine* engine, double seconds, bool realtime, std::string label) {
    if (realtime) {
        co_await WaitSecondsRealtime(seconds);
    } else {
        co_await WaitSeconds(seconds);
    }
    journal->push_back(label + "@" + std::to_string(engine->GetTime().FrameCount()));
}

using Routines = EngineTest;

TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Host& host = engine.CreateObject("host").AddComponent<Host>();
    // At half speed a 0.1 s frame adds 0.05 s of game time, so one second takes 20 frames in game
    // time but 10 in real time.
    engine.GetTime().SetTimeScale(0.5f);
    host.StartRoutine(WaitThenNote(&journal, &engine, 1.0, false, "game"));
    host.StartRoutine(WaitThenNote(&journal, &engine, 1.0, true, "real"));
    for (int i = 0; i < 25; ++i) Frame(0.1);
    EXPECT_THAT(journal, ElementsAre("real@10", "game@20"));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(Routines, CountdownAtSixtyFramesPerSecondEndsOnTheFirstFrameAtOrPastItsTime) {
    Host& host = engine.CreateObject("host").AddComponent<Host>();
    host.StartRoutine(WaitThenNote(&journal, &engine, 2.63, false, "go"));
    for (int i = 0; i < 200; ++i) Frame(1.0 / 60);
    EXPECT_THAT(journal, ElementsAre("go@158"));  // 157/60 s < 2.63 s <= 158/60 s
}

Routine EveryFrame(Journal* journal, int frames) {
    journal->push_back("routine.begin");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        journal->push_back("routine.frame");
    }
}

TEST_F(Routines, RunAtOnceToTheFirstWaitThenOncePerFrameBetweenUpdateAndLateUpdate) {
    Recorder& recorder = AddRecorder(engine.CreateObject("r"), "r");
    // One frame gets the recorder's start-up calls out of the way, and clearing the journal then
    // leaves the calls that repeat.
    Frame(0.01);
    journal.clear();
    bool started = false;
    recorder.onUpdate = [&](Recorder& self) {
        if (started) return;
        started = true;
        self.StartRoutine(EveryFrame(&journal, 2));
    };
    for (int i = 0; i < 4; ++i) Frame(0.01);
    // Fixed steps play no part in this ordering, so they are taken out before the comparison.
    std::erase(journal, "r.FixedUpdate");
    EXPECT_THAT(journal, ElementsAre("r.Update", "routine.begin", "r.LateUpdate",  // not resumed the same frame
                                     "r.Update", "routine.frame", "r.LateUpdate",  //
                                     "r.Update", "routine.frame", "r.LateUpdate",  //
                                     "r.Update", "r.LateUpdate"));
}

Routine WaitForFlag(Journal* journal, const bool* flag, const Engine* engine) {
    co_await WaitUntil([flag] { return *flag; });
    journal->push_back("flag@" + std::to_string(engine->GetTime().FrameCount()));
}

TEST_F(Routines, WaitUntilResumesInTheFrameTheConditionHolds) {
    bool flag = false;
    Recorder& recorder = AddRecorder(engine.CreateObject("r"), "r");
    recorder.StartRoutine(WaitForFlag(&journal, &flag, &engine));
    // Update runs before routines resume, so a flag raised in the Update of frame 3 is seen by the
    // waiting condition in that same frame.
    recorder.onUpdate = [&](Recorder&) { flag = engine.GetTime().FrameCount() >= 3; };
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "flag@3"), 1);
    // The count above proves one note from frame 3; this one, by prefix, rules out a note from
    // another frame.
    EXPECT_EQ(
        std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("flag@", 0) == 0; }),
        1);
}

Routine Child(int* destroyed, Journal* journal) {
    Probe probe(destroyed);
    journal->push_back("child.begin");
    co_await NextFrame();
    co_await NextFrame();
    journal->push_back("child.end");
}

Routine Parent(int* destroyed, Journal* journal) {
    Probe probe(destroyed);
    journal->push_back("parent.begin");
    co_await Child(destroyed, journal);
    journal->push_back("parent.after-child");
    co_await WaitSeconds(100);
    journal->push_back("parent.never");
}

TEST_F(Routines, NestedRoutineContinuesItsParentAndBothEndWithTheOwner) {
    int destroyed = 0;
    GameObject& object = engine.CreateObject("host");
    Host& host = object.AddComponent<Host>();
    host.StartRoutine(Parent(&destroyed, &journal));
    // Two frames cover the child's two waits. The parent goes on in the same frame in which the
    // child ends, so its next note needs no third frame.
    Frame();
    Frame();
    EXPECT_THAT(journal, ElementsAre("parent.begin", "child.begin", "child.end", "parent.after-child"));
    EXPECT_EQ(destroyed, 1);  // the child's frame went when the parent moved on
    engine.Destroy(object);
    Frame();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "parent.never"), 0);
}

TEST_F(Routines, OwnerDestroyedMidChildDestroysBothFramesAndDeactivationEndsRoutines) {
    int destroyed = 0;
    GameObject& object = engine.CreateObject("host");
    Host& host = object.AddComponent<Host>();
    host.StartRoutine(Parent(&destroyed, &journal));
    // Just the component is destroyed, not its object. The parent is suspended inside its child at
    // this point, so two frames are alive, each with one probe.
    engine.Destroy(host);
    Frame();  // destroyed this frame: no resume, then the frames go
    EXPECT_EQ(destroyed, 2);
    EXPECT_THAT(journal, ElementsAre("parent.begin", "child.begin"));

    Host& other = engine.CreateObject("other").AddComponent<Host>();
    other.StartRoutine(EveryFrame(&journal, 100));
    EXPECT_EQ(engine.RoutineCount(), 1u);
    // Deactivation ends the routine at once: the count drops with no frame in between.
    other.Owner().SetActive(false);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    EXPECT_FALSE(other.StartRoutine(EveryFrame(&journal, 1)));  // refused while inactive
}

Routine StopsItself(Journal* journal, Component* owner, RoutineId* self) {
    journal->push_back("stopper.begin");
    co_await NextFrame();
    owner->StopRoutine(*self);
    journal->push_back("stopper.rest-of-step");  // a routine stopping itself ends at its next wait
    co_await NextFrame();
    journal->push_back("stopper.never");
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine boom");
}

TEST_F(Routines, StoppingAndFailingEndOnlyThatRoutine) {
    Host& host = engine.CreateObject("host").AddComponent<Host>();
    RoutineId self;
    // StartRoutine returns the id after the first step has already run, so the routine gets a
    // pointer and reads the id only after its first wait, when this assignment is done.
    self = host.StartRoutine(StopsItself(&journal, &host, &self));
    host.StartRoutine(Throws());
    RoutineId other = host.StartRoutine(EveryFrame(&journal, 100));
    EXPECT_EQ(engine.RoutineCount(), 3u);
    // In this frame the first routine stops itself and the second throws. The exception does not
    // escape from Frame, and the third routine still takes its step.
    Frame();
    EXPECT_EQ(engine.RoutineCount(), 1u);
    host.StopRoutine(other);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    EXPECT_THAT(journal, ElementsAre("stopper.begin", "routine.begin", "stopper.rest-of-step", "routine.frame"));
}

Routine InstantChild(Journal* journal) {
    journal->push_back("instant");
    // This keyword is what makes the function a coroutine, as it has no wait of its own.
    co_return;
}

Routine FailingChild(int* destroyed) {
    Probe probe(destroyed);
    co_await NextFrame();
    throw std::runtime_error("child boom");
}

Routine ParentOfChildren(int* destroyed, Journal* journal) {
    Probe probe(destroyed);
    co_await InstantChild(journal);  // never suspends: the parent goes straight on
    journal->push_back("after instant");
    co_await FailingChild(destroyed);
    journal->push_back("parent.never");
}

TEST_F(Routines, ChildThatNeverWaitsContinuesAtOnceAndAFailingChildEndsItsParent) {
    int destroyed = 0;
    Host& host = engine.CreateObject("host").AddComponent<Host>();
    host.StartRoutine(ParentOfChildren(&destroyed, &journal));
    EXPECT_THAT(journal, ElementsAre("instant", "after instant"));
    // The child throws when it resumes. That ends the waiting parent too, so the parent's last
    // note is not written and both probes are destroyed within this one frame.
    Frame();
    EXPECT_EQ(destroyed, 2);  // both frames gone with their locals
    EXPECT_EQ(engine.RoutineCount(), 0u);
    EXPECT_THAT(journal, ElementsAre("instant", "after instant"));
}

}  // namespace
}  // namespace zk::testing
