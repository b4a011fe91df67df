/*
 * Checks when the engine calls component hooks as objects are created, disabled, paused, destroyed
 * or searched for. Recorder components write each hook into the fixture's journal, Frame moves the
 * test clock and runs one engine frame, and the test compares the entries with the expected order.
 * A fixed step takes 0.02 s, so Frame() brings one FixedUpdate while a single Frame(0.01) on an
 * empty accumulator brings none. Many tests clear the journal after a first frame to leave out the
 * creation hooks.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Lifecycle = EngineTest;

TEST_F(Lifecycle, HooksRunInOrderFromCreationToDestruction) {
    GameObject& object = engine.CreateObject("a");
    AddRecorder(object, "a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // frame.
    EXPECT_THAT(CallsOf("a"), ElementsAre("Awake", "OnEnable"));

    Frame(0.02);
    Frame(0.01);  // no fixed step: only 0.01 s accumulated
    // Destroy only marks the object here: the journal is unchanged until the next frame, whose end
    // delivers OnDisable and OnDestroy.
    engine.Destroy(object);
    EXPECT_THAT(CallsOf("a"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "Update",
                                          "LateUpdate"));
    Frame(0.01);  // 0.02 accumulated: one fixed step, then nothing else after Destroy
    EXPECT_THAT(CallsOf("a"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "Update",
                                          "LateUpdate", "OnDisable", "OnDestroy"));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsOnTheNextFrame) {
    GameObject& spawner = engine.CreateObject("spawner");
    bool spawned = false;
    AddRecorder(spawner, "spawner").onUpdate = [&](Recorder&) {
        // Without this guard the spawner would create another child in every frame and the child's
        // entries would mix.
        if (spawned) return;
        spawned = true;
        AddRecorder(engine.CreateObject("child"), "child");
    };
    Frame();
    EXPECT_THAT(CallsOf("child"), ElementsAre("Awake", "OnEnable"));
    Frame();
    EXPECT_THAT(CallsOf("child"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

// The killer is created first, so its Update comes before the victim's. By then the victim has had
// this frame's FixedUpdate, which is why that call is still in its list while Update and
// LateUpdate are missing.
TEST_F(Lifecycle, ObjectDestroyedDuringUpdateGetsNoFurtherCallsAndDiesAtFrameEnd) {
    GameObject& killer = engine.CreateObject("killer");
    GameObject& victim = engine.CreateObject("victim");
    Ref<GameObject> victimRef = victim;
    Recorder& killerRecorder = AddRecorder(killer, "killer");
    AddRecorder(victim, "victim");
    Frame();
    journal.clear();

    bool sawVictimDuringFrame = false;
    killerRecorder.onUpdate = [&](Recorder&) {
        engine.Destroy(victim);
        // Still readable until the end of the frame, but no longer found.
        sawVictimDuringFrame = victimRef.Get() != nullptr && victim.IsBeingDestroyed();
        EXPECT_EQ(engine.Find("victim"), nullptr);
    };
    Frame();
    EXPECT_TRUE(sawVictimDuringFrame);
    EXPECT_THAT(CallsOf("victim"), ElementsAre("FixedUpdate", "OnDisable", "OnDestroy"));
    // A Ref turns null once its object is really gone, so it can be asked after the frame, when
    // the plain reference to the victim may no longer be used.
    EXPECT_EQ(victimRef.Get(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(Lifecycle, DestroyingParentTakesChildrenAndHandlersMayDestroyMore) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child");
    GameObject& bystander = engine.CreateObject("bystander");
    child.SetParent(&parent);
    Ref<GameObject> childRef = child;
    Ref<Recorder> bystanderRecorder = AddRecorder(bystander, "bystander");
    AddRecorder(parent, "parent");
    // The bystander is destroyed from inside an OnDestroy hook, while the engine is already
    // removing objects. It has had its full frame by then and must still go in the same frame, so
    // the removal has to repeat until nothing is left marked.
    AddRecorder(child, "child").onDestroy = [&](Recorder&) { engine.Destroy(bystander); };
    Frame();
    journal.clear();

    engine.Destroy(parent);
    Frame();
    // OnDisable reaches the whole tree, parent before child, before the first OnDestroy is
    // delivered. The bystander's own pair follows as a second round.
    EXPECT_THAT(journal, ElementsAre("bystander.FixedUpdate", "bystander.Update", "bystander.LateUpdate",
                                     "parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy",
                                     "bystander.OnDisable", "bystander.OnDestroy"));
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_EQ(bystanderRecorder.Get(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    GameObject& object = engine.CreateObject("o");
    Recorder& first = AddRecorder(object, "first");
    AddRecorder(object, "second");
    Ref<Recorder> firstRef = first;
    Frame();
    journal.clear();

    engine.Destroy(first);
    engine.Destroy(first);  // repeated calls are ignored
    Frame();
    // The component gets no frame hooks after Destroy, and the doubled call still yields a single
    // OnDisable and OnDestroy. Its sibling on the same object runs on undisturbed.
    EXPECT_THAT(journal, ElementsAre("second.FixedUpdate", "second.Update", "second.LateUpdate", "first.OnDisable",
                                     "first.OnDestroy"));
    EXPECT_EQ(firstRef.Get(), nullptr);
    EXPECT_EQ(object.GetComponents<Recorder>().size(), 1u);
}

TEST_F(Lifecycle, DeactivationReachesDescendantsAndStopsTheirFrames) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child");
    child.SetParent(&parent);
    AddRecorder(child, "child");
    Frame();
    journal.clear();

    // OnDisable is delivered during this call, not at the end of a frame. The child's own flag
    // stays true; only its state in the hierarchy changes.
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    Frame();
    // The child is already inactive through its parent, so clearing its own flag brings no second
    // OnDisable.
    child.SetActive(false);
    parent.SetActive(true);  // child still inactive by itself: nothing
    Frame();
    child.SetActive(true);
    Frame(0.01);
    // There is no second Start: it runs once in a component's life, however often the object is
    // switched off and on. The last frame is only 0.01 s long, hence no FixedUpdate.
    EXPECT_THAT(CallsOf("child"), ElementsAre("OnDisable", "OnEnable", "Update", "LateUpdate"));
}

// Disabled from its constructor: the flag is kept and applied once attached, without a crash.
class BornDisabled : public Recorder {
  public:
    explicit BornDisabled(Journal& journal) : Recorder(journal, "born") { SetEnabled(false); }
};

TEST_F(Lifecycle, ComponentDisabledInItsConstructorStaysQuietUntilEnabled) {
    BornDisabled& c = engine.CreateObject("o").AddComponent<BornDisabled>(journal);
    // Awake has run although the component is disabled, but this frame brings neither OnEnable nor
    // Start.
    Frame();
    c.SetEnabled(true);
    Frame(0.01);
    EXPECT_THAT(CallsOf("born"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
}

TEST_F(Lifecycle, StartWaitsUntilEnabledAndActive) {
    GameObject& object = engine.CreateObject("o");
    object.SetActive(false);
    Recorder& recorder = AddRecorder(object, "r");
    recorder.SetEnabled(false);
    Frame();
    object.SetActive(true);
    Frame();
    // The object is active now but the component is still disabled, so OnEnable and Start are held
    // back; both conditions must be true. Awake does not depend on the enabled flag.
    EXPECT_THAT(CallsOf("r"), ElementsAre("Awake"));
    recorder.SetEnabled(true);
    Frame(0.01);
    EXPECT_THAT(CallsOf("r"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
}

class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AThrowingHookDoesNotStopTheFrame) {
    // Created before the good object so that its Update throws first; the exception must be caught
    // per hook for the later Update and the LateUpdate pass to happen.
    engine.CreateObject("bad").AddComponent<Thrower>();
    AddRecorder(engine.CreateObject("good"), "good");
    Frame(0.01);
    EXPECT_THAT(CallsOf("good"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
}

TEST_F(Lifecycle, ApplicationNotificationsReachEnabledComponents) {
    AddRecorder(engine.CreateObject("on"), "on");
    GameObject& off = engine.CreateObject("off");
    AddRecorder(off, "off");
    off.SetActive(false);
    Frame();
    journal.clear();

    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true);  // no repeat
    // The clock moves 0.02 s here, but that time is not saved up: together with the later 0.01 s
    // it would have caused a FixedUpdate, and none is expected.
    Frame();                            // no frame runs while paused
    engine.SetApplicationPaused(false);
    engine.SetApplicationFocus(false);
    // Quit is only a request. The next frame still runs its Update and LateUpdate, and the Quit
    // hook comes at its end.
    engine.Quit();
    Frame(0.01);
    Frame();  // the engine has quit: nothing more
    EXPECT_THAT(journal, ElementsAre("on.Pause(true)", "on.Pause(false)", "on.Focus(false)", "on.Update",
                                     "on.LateUpdate", "on.Quit"));
    EXPECT_TRUE(engine.HasQuit());
}

TEST_F(Lifecycle, LosingFocusPausesAnAppThatMustNotRunInTheBackground) {
    engine.SetRunInBackground(false);
    AddRecorder(engine.CreateObject("on"), "on");
    Frame();
    journal.clear();
    // With running in the background turned off, losing focus also pauses. The two notifications
    // nest: focus goes before the pause begins, and the pause ends before focus returns.
    engine.SetApplicationFocus(false);
    EXPECT_TRUE(engine.ApplicationPaused());
    Frame();  // paused: no frame
    engine.SetApplicationFocus(true);
    EXPECT_FALSE(engine.ApplicationPaused());
    Frame(0.01);
    EXPECT_THAT(journal, ElementsAre("on.Focus(false)", "on.Pause(true)", "on.Pause(false)", "on.Focus(true)",
                                     "on.Update", "on.LateUpdate"));
}

TEST_F(Lifecycle, EngineShutdownDestroysEverything) {
    // Declared outside the block because the engine's destructor still writes OnDisable and
    // OnDestroy into it.
    Journal shutdownJournal;
    {
        TestClock localClock;
        Engine local(localClock);
        local.CreateObject("x").AddComponent<Recorder>(shutdownJournal, "x");
        // No time has passed on the clock, so the frame has Start, Update and LateUpdate but no
        // fixed step.
        local.RunFrame();
    }
    EXPECT_THAT(shutdownJournal, ElementsAre("x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate",
                                             "x.OnDisable", "x.OnDestroy"));
}

// Has no behaviour; it only gives the type lookups something to find.
class Marker : public Component {};

TEST_F(Lifecycle, FindSkipsInactiveAndDestroyedObjects) {
    GameObject& a = engine.CreateObject("car");
    a.SetTag("Player");
    a.AddComponent<Marker>();
    GameObject& b = engine.CreateObject("car");
    b.SetTag("Player");
    b.AddComponent<Marker>();
    GameObject& hidden = engine.CreateObject("hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);

    // Both cars match by name, and the one created first is returned.
    EXPECT_EQ(engine.Find("car"), &a);
    EXPECT_EQ(engine.Find("hidden"), nullptr);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<Marker>().size(), 2u);
    engine.Destroy(a);
    // Lookups skip an object from the moment Destroy is called, without waiting for a frame, so
    // the second car is found at once.
    EXPECT_EQ(engine.Find("car"), &b);
    EXPECT_EQ(engine.FindWithTag("Player"), &b);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), b.GetComponent<Marker>());
    EXPECT_THAT(engine.FindGameObjectsWithTag("Untagged"), IsEmpty());
}

TEST_F(Lifecycle, ComponentLookupsWalkTheHierarchy) {
    GameObject& root = engine.CreateObject("root");
    GameObject& mid = engine.CreateObject("mid");
    GameObject& leaf = engine.CreateObject("leaf");
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    Marker& onLeaf = leaf.AddComponent<Marker>();
    Recorder& onRoot = AddRecorder(root, "root");

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &onLeaf);
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &onRoot);
    EXPECT_EQ(root.FindChild("mid/leaf"), &leaf);
    // A path is followed one direct child at a time from the object, so a grandchild's bare name
    // does not match.
    EXPECT_EQ(root.FindChild("leaf"), nullptr);
    mid.SetActive(false);
    // An inactive object in between hides the leaf as well, unless the caller asks for inactive
    // ones too.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &onLeaf);
    // Cycles are refused.
    root.SetParent(&leaf);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(Lifecycle, WorldTransformFollowsParentPositionRotationAndScale) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(90);
    parent.GetTransform().SetLocalScale({2, 2, 1});
    // Passing false keeps the child's local values instead of its world pose, so the parent's
    // transform applies to it in full.
    child.SetParent(&parent, false);
    child.GetTransform().SetLocalPosition({1, 0, 5});

    // Scale comes first, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90
    // degrees to (0, 2) and moves to (10, 2). The z scale is 1, so z stays 5.
    Vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    EXPECT_NEAR(world.z, 5, 1e-5);
    EXPECT_FLOAT_EQ(child.GetTransform().Rotation(), 90);

    // Re-parenting with worldPositionStays keeps the world pose.
    child.SetParent(nullptr);
    world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    EXPECT_FLOAT_EQ(child.GetTransform().Rotation(), 90);

    child.SetParent(&parent);
    child.GetTransform().SetPosition({10, -4, 0});
    // Setting a world position runs the same steps backwards: (10, -4) less the parent's (10, 0)
    // is (0, -4), turned back by 90 degrees is (-4, 0), and halved is (-2, 0).
    Vec3 local = child.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -2, 1e-5);
    EXPECT_NEAR(local.y, 0, 1e-5);
}

}  // namespace
}  // namespace zk::testing
