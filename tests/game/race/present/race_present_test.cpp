// The race's presentation, headless: camera follow and distance, markers, boost bar, sound operations.

#include <gtest/gtest.h>

#include "../race_test_world.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_listener.h"
#include "engine/present/audio/audio_source.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/world/camera.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/camera_controller.h"
#include "game/race/present/car_indicator.h"
#include "game/race/present/car_visuals.h"
#include "game/race/present/gameplay_ui.h"
#include "game/race/present/name_tag_layout.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

// Fixture for the headless presentation tests. GoogleTest builds a new one for every test, so
// cars, cameras, listeners and elapsed time never carry over from one test to another. Time moves
// only when a test steps the world, and a step is 0.02 s, so 50 steps make a second; the step
// counts below are durations on that scale.
class RacePresentTest : public ::testing::Test {
  protected:
    // Both systems join the engine before a test creates its first object, so cameras, UI and
    // audio sources find them in place from the start. Both run headless, so the tests open no
    // window.
    RacePresentTest() {
        PresentSettings settings;
        settings.mode = PresentMode::Headless;
        world.engine.AddSystem<PresentSystem>(settings);
        AudioOptions audio;
        audio.headless = true;
        world.engine.AddSystem<AudioEngineSystem>(CreateAudioSystem(audio));
    }
    // A car gliding along x at `speed` (kinematic: neither gravity nor the car's rules change it).
    Car& GlidingCar(float speed) {
        Car& car = world.MakeCar(0, {0, 50});
        // The car takes its first step under its own rules, and only then becomes kinematic and
        // gets its speed. Setting the speed last means nothing in that first step can overwrite
        // it.
        world.Step();
        car.Body()->SetType(BodyType::Kinematic);
        car.Body()->SetVelocity({speed, 0});
        return car;
    }
    // The camera starts level with the gliding car's start, at the depth expected for a car at
    // rest, so the standing case begins where it should end. The Camera goes on the object before
    // its controller. The caller still has to give the controller a target.
    CameraController& RaceCamera() {
        GameObject& object = world.engine.CreateObject("camera");
        object.GetTransform().SetPosition({0, 50, -10.8f});
        object.AddComponent<Camera>();
        return object.AddComponent<CameraController>();
    }
    RaceTestWorld world;
};

// Checks both ends of the pull-back: depth -10.8 at rest and -16 at 10 units per second. The 500
// steps are 10 s, in which the moving car covers about 100 units, so the smoothing has long
// settled and what remains is the steady trailing distance.
TEST_F(RacePresentTest, CameraRestsAtItsNearDistanceAndPullsBackWithSpeed) {
    for (auto [speed, z] : {std::pair{0.0f, -10.8f}, std::pair{10.0f, -16.0f}}) {
        Car& car = GlidingCar(speed);
        CameraController& camera = RaceCamera();
        camera.SetTarget(car);
        world.Step(500);
        EXPECT_NEAR(camera.Owner().GetTransform().Position().z, z, 0.05f) << speed;
        // The car sits 24 % from the left and 47 % from the bottom of the view (a moving car a little
        // ahead of that: the follow trails it by its smoothing time, about speed × 0.1 s).
        const Camera& lens = *camera.Owner().GetComponent<Camera>();
        const Vec3 carPosition = car.Owner().GetTransform().Position();
        // The depth found here goes back into the reverse conversion, so the anchor lies in the
        // car's own plane. Taken at another depth, the same viewport point would be a different
        // world x and the distance to the car would mean nothing.
        const Vec3 onScreen = lens.WorldToViewportPoint(carPosition);
        const Vec3 anchor = lens.ViewportToWorldPoint({0.24f, 0.47f, onScreen.z});
        EXPECT_GE(carPosition.x - anchor.x, -0.01f) << speed;
        // With a smoothing time of about 0.1 s, a car at 10 units per second may be ahead of the
        // anchor by 0.01 + 10 × 0.1 × 1.1, about 1.11 units. At rest the allowance shrinks to
        // 0.01.
        EXPECT_LE(carPosition.x - anchor.x, 0.01f + speed * CameraController::FOLLOW_SMOOTH_TIME * 1.1f) << speed;
        EXPECT_NEAR(onScreen.y, 0.47f, 0.005f) << speed;
        // Camera and car both go before the next speed is tried, so the next pass starts with a
        // single car and a single camera.
        world.engine.Destroy(camera.Owner());
        world.engine.Destroy(car.Owner());
        world.Step();
    }
}

TEST_F(RacePresentTest, CameraStopsFollowingAtTheFinish) {
    Car& car = GlidingCar(10);
    CameraController& camera = RaceCamera();
    camera.SetTarget(car);
    world.Step(50);
    car.StartCar();
    world.Step();
    // The finish is reported by firing the car's event directly, so no finish line is needed in
    // the world. The position is read straight after, and the camera's x must then stay exactly
    // the same for a whole second of steps.
    car.OnFinishLineReached.Invoke(car);
    Vec3 where = camera.Owner().GetTransform().Position();
    world.Step(50);
    EXPECT_FALSE(camera.IsFollowing());
    EXPECT_EQ(camera.Owner().GetTransform().Position().x, where.x);
}

// Covers two separate rules on a ghost's marker: the distance to the player sets its alpha, and an
// explicit hide overrides that. The player's own marker is given the same car twice, so its
// distance is zero, yet it must stay opaque.
TEST_F(RacePresentTest, GhostMarkerFadesNearThePlayerAndHidesWhileExploded) {
    Car& mine = world.MakeCar(0, {0, 50});
    Car& ghost = world.MakeCar(0, {2.5f, 50});
    for (Car* car : {&mine, &ghost}) car->Owner().GetComponent<Rigidbody2D>()->SetType(BodyType::Kinematic);
    auto& marker = world.engine.CreateObject("marker").AddComponent<CarIndicator>();
    marker.Init(ghost, mine, "ghost", "de");
    auto& own = world.engine.CreateObject("own").AddComponent<CarIndicator>();
    own.Init(mine, mine, "me", "de");
    EXPECT_EQ(ghost.Indicator, &marker);
    // Sampled distances and the alpha they give: 2.5 units away is fully shown, 1.5 is half, and
    // 0.8 is gone.
    for (auto [x, alpha] : {std::pair{2.5f, 1.0f}, std::pair{1.5f, 0.5f}, std::pair{0.8f, 0.0f}}) {
        ghost.Body()->SetPosition({x, 50});
        world.Step(2);
        EXPECT_NEAR(marker.Alpha(), alpha, 1e-4f) << x;
        EXPECT_EQ(own.Alpha(), 1.0f);
    }
    // At 3 units the distance rule alone would show the marker fully, so the zero alpha after
    // hiding can come only from the hide. The same distance lets it return to full once it is
    // shown again.
    ghost.Body()->SetPosition({3, 50});
    world.Step(2);
    marker.HideIndicator();
    world.Step(30);  // 0.6 s: the fade is over and the distance rule does not bring it back
    EXPECT_NEAR(marker.Alpha(), 0.0f, 1e-4f);
    marker.ShowIndicator();
    world.Step(2);
    EXPECT_NEAR(marker.Alpha(), 1.0f, 1e-4f);
}

// A tag the layout finds no row for fades out where it last stood (not on the player's row), and fades
// back in once it has a row again.
TEST_F(RacePresentTest, ANameTagWithNoRowFadesWhereItLastStood) {
    Car& mine = world.MakeCar(0, {0, 50});
    Car& ghost = world.MakeCar(0, {5, 50});
    for (Car* car : {&mine, &ghost}) car->Owner().GetComponent<Rigidbody2D>()->SetType(BodyType::Kinematic);
    auto& marker = world.engine.CreateObject("marker").AddComponent<CarIndicator>();
    marker.Init(ghost, mine, "ghost", "de");
    constexpr float ROW_HEIGHT = 0.5f;
    // One frame as the tag layout drives it: the world steps first, then the tag is told its row.
    // The result is the tag's height above the lowest row, with the car's height and the fixed
    // offset taken off, so a tag settled on row 2 gives 2 × 0.5 = 1.
    auto frame = [&](int row) {
        world.Step();
        marker.SetRow(row, ROW_HEIGHT);
        return marker.Owner().GetTransform().Position().y - ghost.Position().y - CarIndicator::HEIGHT_ABOVE_CAR;
    };
    for (int i = 0; i < 30; ++i) frame(2);
    EXPECT_EQ(marker.Room(), 1.0f);
    // For the first 0.1 s without a row the tag must keep its height of 1 while its room shrinks.
    // Dropping to height 0 here would slide a fading ghost tag across the player's.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(frame(NO_ROW), 2 * ROW_HEIGHT, 1e-3f);
    EXPECT_GT(marker.Room(), 0.0f);
    for (int i = 0; i < 20; ++i) frame(NO_ROW);
    EXPECT_EQ(marker.Room(), 0.0f);
    // The last real row is remembered through the whole fade; NO_ROW never replaces it. That is
    // what holds the tag at its old height.
    EXPECT_EQ(marker.Row(), 2);
    for (int i = 0; i < 20; ++i) frame(0);
    EXPECT_EQ(marker.Room(), 1.0f);
    EXPECT_NEAR(frame(0), 0.0f, 1e-3f);
}

TEST_F(RacePresentTest, BoostBarFollowsTheStoreAgainstTheCarsCapacity) {
    Car& car = world.MakeCar(2, {0, 50});  // boost storage level 2: 1.21 s, 60 steps
    auto& hud = world.engine.CreateObject("hud").AddComponent<GameplayUI>();
    hud.SetTarget({&car});
    world.Step();
    EXPECT_EQ(hud.TargetBoostFraction(), 0.0f);
    car.BoostFrame = 30;
    // The fraction is taken against the unrounded capacity: 1.21 s at 50 steps per second is 60.5
    // steps, so 30 stored steps give about 0.496.
    EXPECT_NEAR(hud.TargetBoostFraction(), 30.0f / 60.5f, 1e-4f);
    car.BoostFrame = car.BoostCapacityFrames();
    // The store holds whole steps, so a full one is 60 of 60.5, about 0.992. The tolerance of 0.01
    // covers that missing half step.
    EXPECT_NEAR(hud.TargetBoostFraction(), 1.0f, 0.01f);
}

TEST_F(RacePresentTest, MusicPlaysAtFourTenthsAndFadesOutStillPlaying) {
    auto& audio = world.engine.CreateObject("audio").AddComponent<AudioController>();
    world.Step();
    audio.PlayMusic();
    EXPECT_FLOAT_EQ(audio.MusicAudioSource()->Volume(), 0.4f);
    EXPECT_TRUE(audio.MusicAudioSource()->Loop());
    audio.StopMusic();
    // The two checks bracket the length of the fade: still audible after 1 s, silent after 105
    // steps, which is 2.1 s.
    world.Step(50);
    EXPECT_GT(audio.MusicAudioSource()->Volume(), 0.0f);
    world.Step(55);
    EXPECT_NEAR(audio.MusicAudioSource()->Volume(), 0.0f, 1e-4f);
    // Starting again has to bring the volume back to 0.4 by itself, since the fade has left the
    // same source at zero.
    audio.PlayMusic();
    EXPECT_FLOAT_EQ(audio.MusicAudioSource()->Volume(), 0.4f);
    audio.MuteAudio(true);
    // Muting is checked on the engine's listener, which scales all sound, and not on the music
    // source. Unmuting therefore returns the listener to 1 without touching the music's own
    // volume.
    EXPECT_EQ(AudioListener::Volume(world.engine), 0.0f);
    audio.MuteAudio(false);
    EXPECT_EQ(AudioListener::Volume(world.engine), 1.0f);
}

TEST_F(RacePresentTest, EngineSoundFadesInOnThePushAndOutOnRelease) {
    Car& car = world.MakeCar(0, {0, 50});
    auto& visuals = car.Owner().AddComponent<CarVisuals>();
    car.SetEffects(&visuals);
    world.Step();
    AudioSource* engine = car.Owner().GetComponent<AudioSource>();
    ASSERT_NE(engine, nullptr);
    visuals.StartEngineSound(0);
    // One second in, the volume must be part of the way up, between 0.2 and 1, while the pitch is
    // already at its full 1. The release is therefore tested from the middle of a fade-in, and
    // after 1.6 s it must have brought the volume to zero and the pitch down to 0.5.
    world.Step(50);
    float halfway = engine->Volume();
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 1.0f);
    EXPECT_FLOAT_EQ(engine->Pitch(), 1.0f);
    visuals.FadeEngineSoundOut();
    world.Step(80);
    EXPECT_NEAR(engine->Volume(), 0.0f, 1e-3f);
    EXPECT_NEAR(engine->Pitch(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace zk

#include "game/race/present/gameplay_tutorial_ui.h"
#include "game/race/present/minimap.h"

namespace zk {
namespace {

// The tutorial's overlay on `car`, one step on, at the tutorial's first part (the press hint).
GameplayTutorialUI& StartTutorial(RaceTestWorld& world, Car& car) {
    // The overlay gets its car before the tutorial event fires, because an event reaches only
    // those already listening. Firing it by hand stands in for driving through a tutorial zone, so
    // these tests need no level.
    auto& tutorial = world.engine.CreateObject("tutorial").AddComponent<GameplayTutorialUI>();
    tutorial.SetTarget(car);
    car.StartCar();
    world.Step();
    car.OnTutorialPart.Invoke(1);
    return tutorial;
}

TEST_F(RacePresentTest, TutorialHangsTheCarAtTheTopOfItsJumpWhileTheRotateHintIsUp) {
    Car& car = world.MakeCar(0, {0, 50});
    GameplayTutorialUI& tutorial = StartTutorial(world, car);
    EXPECT_TRUE(tutorial.PressTextShown());
    // The upward speed is what delays the hint: part 2 is announced during the climb, and the
    // overlay has to wait for the top. It is still waiting after 5 steps (0.1 s) and has shown the
    // hint by 45 steps (0.9 s).
    car.Body()->SetVelocity({3, 4});  // rising
    car.OnTutorialPart.Invoke(2);
    world.Step(5);
    EXPECT_FALSE(tutorial.RotateTextShown());  // still going up
    world.Step(40);
    EXPECT_TRUE(tutorial.RotateTextShown());
    Vec2 hanging = car.Position();
    // A full second of steps must leave the car where it hangs, in x as well as y, so its forward
    // speed is held along with its fall. Once the hint has gone, the car has to be sinking again.
    world.Step(50);
    EXPECT_NEAR(car.Position().x, hanging.x, 1e-3f);
    EXPECT_NEAR(car.Position().y, hanging.y, 1e-3f);
    world.Step(90);  // 2.5 s after the top
    EXPECT_FALSE(tutorial.RotateTextShown());
    EXPECT_LT(car.Position().y, hanging.y);
    car.OnTutorialPart.Invoke(3);
    EXPECT_EQ(tutorial.State(), 3);
    EXPECT_FALSE(tutorial.PressTextShown());
}

// The HUD's countdown clip: each step pops in large and settles at full size in its box, then "GO!" goes.
TEST_F(RacePresentTest, CountdownClipShowsEachStepAndSettlesInsideItsBox) {
    auto& hud = world.engine.CreateObject("hud").AddComponent<GameplayUI>();
    world.Step();
    hud.StartCounterAnimation();
    const Text& counter = *hud.CounterText();
    // Moments along the clip. Unsettled samples fall just after a new text appears, where it must
    // be larger than 1.2 times its size; settled ones need full size and a fit inside the box. The
    // last sample, at 3.1 s, expects an empty text.
    const struct {
        float at;  // seconds after the start
        const char* text;
        bool settled;
    } samples[] = {{0.04f, "3", false},   {0.6f, "3", true},   {1.4f, "2", true}, {2.2f, "1", true},
                   {2.44f, "GO!", false}, {2.8f, "GO!", true}, {3.1f, "", true}};
    float elapsed = 0;
    for (const auto& sample : samples) {
        // The small slack absorbs rounding in the summed 0.02 steps. For the sample at 0.04 the
        // loop takes two steps and stops, where an exact comparison could take a third and read
        // the clip one frame late.
        while (elapsed < sample.at - 1e-4f) {
            world.Step();
            elapsed += 0.02f;
        }
        EXPECT_EQ(counter.text, sample.text) << "at " << sample.at;
        const float scale = counter.Owner().GetTransform().LocalScale().x;
        if (sample.settled) {
            EXPECT_NEAR(scale, 1.0f, 1e-3f) << "at " << sample.at;
            const Vec2 box = counter.Owner().GetComponent<RectTransform>()->Size();
            // The empty text after "GO!" has no width, so the check that something was laid out
            // skips it. Without the check, a text that was never laid out would pass the size
            // limits below with zero width.
            if (*sample.text != '\0') {
                EXPECT_GT(counter.RenderedWidth(), 10.0f) << sample.text;  // laid out
            }
            EXPECT_LE(counter.RenderedWidth(), box.x) << sample.text;
            EXPECT_LE(counter.RenderedHeight(), box.y) << sample.text;
        } else {
            EXPECT_GT(scale, 1.2f) << "at " << sample.at;
        }
    }
    EXPECT_FALSE(hud.StartCounterAnimator->IsPlaying());
}

// The tutorial's clips: the finger and the hint pop in, the hint fades and hides itself at the end of
// the rotate hold, and the finger shrinks away when the tutorial ends.
TEST_F(RacePresentTest, TutorialClipsShowAndHideTheFingerAndHints) {
    Car& car = world.MakeCar(0, {0, 50});
    GameplayTutorialUI& tutorial = StartTutorial(world, car);
    EXPECT_TRUE(tutorial.FingerAnimator->IsPlaying("FingerAppearAnimation"));
    EXPECT_TRUE(tutorial.AppearTextAnimator->IsPlaying("TutorialTextAppearAnimation"));
    world.Step(25);  // 0.5 s: both have popped in
    EXPECT_TRUE(tutorial.PressTextShown());
    EXPECT_NEAR(tutorial.AppearTextAnimator->Owner().GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(tutorial.AppearTextAnimator->Owner().GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(tutorial.FingerAnimator->Owner().GetTransform().LocalScale().x, 1.0f, 1e-3f);

    // No upward speed was given here, so the car has been falling since it was made and the rotate
    // hint need not wait for the top of a jump.
    car.OnTutorialPart.Invoke(2);  // the rotate hint, once the car stops rising (it is falling)
    world.Step(2);
    EXPECT_TRUE(tutorial.RotateTextShown());
    EXPECT_FALSE(tutorial.PressTextShown());
    // Turns the hold into steps at 50 per second and adds two to get past its end. The hint is
    // then playing its disappearing clip but still counts as shown; 20 more steps (0.4 s) see it
    // hidden.
    world.Step(static_cast<int>(GameplayTutorialUI::ROTATE_HOLD_SECONDS * 50) + 2);
    EXPECT_TRUE(tutorial.RotateTextAnimator->IsPlaying("TutorialTextDisappearAnimation"));
    EXPECT_TRUE(tutorial.RotateTextShown());  // fading out
    world.Step(20);
    EXPECT_FALSE(tutorial.RotateTextShown());

    car.OnTutorialPart.Invoke(3);
    EXPECT_TRUE(tutorial.FingerAnimator->IsPlaying("FingerDisappearAnimation"));
    world.Step(20);
    // The finger's object must be switched off when its clip ends, not just shrunk to nothing.
    EXPECT_FALSE(tutorial.FingerAnimator->Owner().ActiveSelf());
}

TEST_F(RacePresentTest, MinimapPointerOfAFinishedCarStaysAtTheRightEnd) {
    Car& mine = world.MakeCar(0, {0, 50});
    Car& ghost = world.MakeCar(0, {0, 50});
    for (Car* car : {&mine, &ghost}) car->Owner().GetComponent<Rigidbody2D>()->SetType(BodyType::Kinematic);
    auto& minimap = world.engine.CreateObject("minimap").AddComponent<Minimap>();
    world.Step();
    minimap.SetTarget({&mine, &ghost}, 100);
    EXPECT_FLOAT_EQ(minimap.PointerX(0), 4.0f);
    // 250 on a track of length 100 is two and a half times its length, so the pointer has to be
    // held at the right end, 4 + 492 = 496. The other car, at 50, is halfway: 4 + 0.5 × 492 = 250.
    ghost.Body()->SetPosition({250, 50});
    mine.Body()->SetPosition({50, 50});
    world.Step();
    EXPECT_FLOAT_EQ(minimap.PointerX(1), 496.0f);  // a 500-wide bar: 4 + 492
    EXPECT_FLOAT_EQ(minimap.PointerX(0), 4.0f + 0.5f * 492.0f);
}

}  // namespace
}  // namespace zk

#include "engine/core/object_pool.h"
#include "engine/present/world/world_text.h"
#include "game/race/present/rotate_count_text.h"

namespace zk {
namespace {

TEST_F(RacePresentTest, FlipLabelsComeFromThePoolAndGoBackAfterASecondAndAHalf) {
    // The template is registered first because the pool finds what it copies by this name.
    RotateCountText::RegisterTemplate(world.engine);
    ObjectPool pool(world.engine, RotateCountText::TEMPLATE_NAME);
    Car& car = world.MakeCar(0, {0, 50});
    auto& visuals = car.Owner().AddComponent<CarVisuals>();
    visuals.SetFlipLabels(&pool);
    EXPECT_EQ(pool.IdleCount(), 1u);  // one made ready when the car wakes
    world.Step();
    visuals.ShowFlipCount(2, {3, 4});
    ASSERT_EQ(pool.InUseCount(), 1u);
    EXPECT_EQ(pool.IdleCount(), 0u);
    WorldText* text = world.engine.FindObjectOfType<WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "+2");
    // The label is placed half a unit above the point it is given, so a y of 4 becomes 4.5.
    EXPECT_FLOAT_EQ(text->Owner().GetTransform().Position().y, 4.5f);
    // 70 steps are 1.4 s and the label is still out; 10 more make 1.6 s and it is back in the
    // pool. Together they bracket the second and a half.
    world.Step(70);
    EXPECT_EQ(pool.InUseCount(), 1u);
    world.Step(10);
    EXPECT_EQ(pool.InUseCount(), 0u);
    EXPECT_EQ(pool.IdleCount(), 1u);
}

}  // namespace
}  // namespace zk

#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/present/nickname_displayer.h"

namespace zk {
namespace {

TEST_F(RacePresentTest, NicknameDisplayCentresFlagAndNameOnceLaidOut) {
    Canvas& canvas = ui::CreateCanvas(world.engine, "popup");
    RectTransform& display = ui::CreateRect(canvas.Owner(), "display", {0.5f, 0.5f}, {0, 0}, {400, 60});
    auto& group = display.Owner().AddComponent<CanvasGroup>();
    RectTransform& parent = ui::CreateRect(display.Owner(), "parent", {0.5f, 0.5f}, {0, 0}, {300, 60});
    Image& flag =
        ui::AddImage(ui::CreateRect(parent.Owner(), "flag", {0, 0.5f}, {0, 0}, {50, 36}).Owner(), Sprite::Rect());
    Text& name = ui::AddText(ui::CreateRect(parent.Owner(), "name", {0, 0.5f}, {63, 0}, {240, 60}).Owner(), "", 32);
    auto& displayer = display.Owner().AddComponent<NicknameDisplayer>();
    displayer.Bind(parent, flag, name, group);
    world.Step();
    EXPECT_EQ(group.alpha, 0.0f);
    displayer.InitUser("Speedy", "de");
    // Centring needs the name's rendered width, which is known only after the text has been laid
    // out, so a few frames pass before the check. The group is transparent until a user is set and
    // opaque by the end of these frames.
    for (int i = 0; i < 5; ++i) world.Step();
    ASSERT_GT(name.RenderedWidth(), 1.0f);
    EXPECT_EQ(group.alpha, 1.0f);
    // Half of what the name's width exceeds 63.03 is moved to the left. A name 100 wide puts the
    // parent at -18.485, and a name narrower than 63.03 would move it to the right.
    EXPECT_NEAR(parent.AnchoredPosition().x, (name.RenderedWidth() - 63.03f) * -0.5f, 1e-3f);
}

}  // namespace
}  // namespace zk

#include "engine/present/input/input.h"
#include "game/race/present/input_controller.h"

namespace zk {
namespace {

// All touches use one finger id and one spot, so a release belongs to the press sent before it.
void Finger(PresentSystem& present, PointerAction action) {
    present.InjectFinger(action, 1, {640, 360});
}

TEST_F(RacePresentTest, TouchesDoNothingWhileTheNoConnectionBlockerIsUpAndTheCarKeepsItsButton) {
    Car& car = world.MakeCar(0, {0, 50});
    auto& input = world.engine.CreateObject("InputController").AddComponent<InputController>();
    input.SetTarget(car);
    bool blocked = true;
    // The blocker is asked through a callback that reads the local flag by reference, so flipping
    // the flag takes effect for the touches that follow.
    input.SetBlockerShown([&] { return blocked; });
    PresentSystem& present = *world.engine.GetSystem<PresentSystem>();
    world.Step();

    Finger(present, PointerAction::Press);
    world.Step(2);
    EXPECT_FALSE(car.IsPressing()) << "a touch under the blocker pressed the button";

    blocked = false;
    // Lifts the finger that went down under the blocker. The next press is then a new touch, and
    // one the car should feel.
    Finger(present, PointerAction::Release);
    world.Step(2);
    Finger(present, PointerAction::Press);
    world.Step(2);
    ASSERT_TRUE(car.IsPressing());
    blocked = true;
    // The release arrives while the blocker is up and must be swallowed like the press was. The
    // car therefore keeps the last state it was given, which is pressed.
    Finger(present, PointerAction::Release);
    world.Step(2);
    EXPECT_TRUE(car.IsPressing()) << "the release under the blocker reached the car";
}

}  // namespace
}  // namespace zk

#include "engine/present/world/particle_system.h"
#include "engine/present/world/shape_art.h"
#include "engine/present/world/sprite_renderer.h"
#include "game/race/level/level_tags.h"
#include "game/race/present/level_view.h"
#include "game/race/present/track_ground.h"

namespace zk {
namespace {

// The smallest car's picture stays at least 60 pixels long on a 720-pixel-high screen from rest up to
// the fastest the shipped levels see (about 30 units per second, a boosted fall).
TEST_F(RacePresentTest, TheCarStaysAtLeastSixtyPixelsLongAtEverySpeed) {
    for (float speed : {0.0f, 14.0f, 30.0f}) {
        Car& car = GlidingCar(speed);
        auto& visuals = car.Owner().AddComponent<CarVisuals>();
        CameraController& camera = RaceCamera();
        camera.SetTarget(car);
        world.Step(500);
        const Camera& lens = *camera.Owner().GetComponent<Camera>();
        const CameraView view = lens.View();
        // The 60-pixel limit is stated for a screen 720 pixels high, so the view's height is
        // confirmed before any length is compared with it.
        ASSERT_EQ(view.pixelHeight, 720);
        const float depth = lens.WorldToViewportPoint(car.Owner().GetTransform().Position()).z;
        ASSERT_NE(visuals.Body(), nullptr);
        // Length on screen is the body picture's width in world units times the pixels a unit
        // covers at the car's depth. As the camera pulls back with speed, the depth grows and this
        // length shrinks, so the fastest case is the tightest for the lower limit.
        const float pixels = view.PixelsPerUnit(depth) * visuals.Body()->size.x;
        EXPECT_GE(pixels, 60.0f) << speed;
        EXPECT_LE(pixels, 200.0f) << speed;  // and not so close that the track ahead is lost
        world.engine.Destroy(camera.Owner());
        world.engine.Destroy(car.Owner());
        world.Step();
    }
}

TEST(NameTagStagger, OverlappingTagsGoToRowsAboveWithThePlayersOnTheLowest) {
    const struct {
        const char* what;
        // A span is written as centre and half width, then optionally whether it is shown, whether
        // it is the player's, and its car's distance. Two tags of half width 1 need centres at
        // least 2 apart to share a row.
        std::vector<TagSpan> tags;
        std::vector<int> rows;
    } cases[] = {
        {"apart", {{0, 1}, {3, 1}, {6, 1}}, {0, 0, 0}},
        {"three on one spot", {{0, 1}, {0.5f, 1}, {1, 1}}, {0, 1, 2}},
        {"the player's stays low", {{0, 1}, {0.2f, 1, true, true}}, {1, 0}},
        {"a hidden tag takes no room", {{0, 1, false}, {0.5f, 1}}, {0, 0}},
        {"a gap frees the row again", {{0, 1}, {1, 1}, {2.5f, 1}}, {0, 1, 0}},
        {"no row left: the rest fade", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, {0, 1, 2, NO_ROW, NO_ROW}},
        {"the nearest car's tag goes lower", {{0, 1, true, false, 3}, {0.5f, 1, true, false, 1}}, {1, 0}},
        {"the farthest go without room",
         {{0, 1, true, false, 4}, {0, 1, true, false, 1}, {0, 1, true, false, 2}, {0, 1, true, false, 3}},
         {NO_ROW, 0, 1, 2}},
    };
    // The highest row is 2, so three tags fit on one spot and the rest get NO_ROW. In the gap case
    // the centres are 0, 1 and 2.5: the second overlaps the first and goes up, while the third is
    // 2.5 from the first and returns to row 0. In the last case distances 1, 2 and 3 take rows 0,
    // 1 and 2, and distance 4 gets none.
    for (const auto& c : cases) EXPECT_EQ(StaggerRows(c.tags, 2), c.rows) << c.what;
}

TEST_F(RacePresentTest, AFlipWhileTheLabelIsUpUpdatesItInsteadOfStackingASecond) {
    RotateCountText::RegisterTemplate(world.engine);
    ObjectPool pool(world.engine, RotateCountText::TEMPLATE_NAME);
    Car& car = world.MakeCar(0, {0, 50});
    auto& visuals = car.Owner().AddComponent<CarVisuals>();
    visuals.SetFlipLabels(&pool);
    world.Step();
    visuals.ShowFlipCount(1, {3, 4});
    world.Step(50);  // 1 s: the first label is still up
    visuals.ShowFlipCount(2, {5, 4});
    ASSERT_EQ(pool.InUseCount(), 1u);
    const auto* label = world.engine.FindObjectOfType<RotateCountText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Shown(), "+2");
    EXPECT_FLOAT_EQ(label->Owner().GetTransform().Position().x, 5.0f);
    // This is 2.4 s after the first flip, well past the label's second and a half. It is still up
    // only because the second flip restarted its time; at 1.6 s after that flip it goes back.
    world.Step(70);  // 1.4 s after the second flip: it is counted from then
    EXPECT_EQ(pool.InUseCount(), 1u);
    world.Step(10);
    EXPECT_EQ(pool.InUseCount(), 0u);
    visuals.ShowFlipCount(1, {9, 4});  // a later jump takes a label again
    EXPECT_EQ(pool.InUseCount(), 1u);
}

// Dust only while the car drives on the ground; a puff when it lands after a real jump.
TEST_F(RacePresentTest, DustFollowsTheDrivingCarAndALandingPuffs) {
    world.Ground(-20, 200, 0);
    Car& car = world.MakeCar(0, {0, 3});  // dropped from 3 units: about 0.8 s in the air
    auto& visuals = car.Owner().AddComponent<CarVisuals>();
    car.SetEffects(&visuals);
    world.Step();
    car.StartCar();
    EXPECT_EQ(visuals.LandingPuff()->ParticleCount(), 0);
    // The bound of 100 steps (2 s) makes a car that never lands fail the assertion below instead
    // of looping forever.
    for (int i = 0; i < 100 && car.TouchGroundCount() == 0; ++i) world.Step();
    ASSERT_GT(car.TouchGroundCount(), 0);
    // One more step after the first contact gives the visuals a frame in which to react to the
    // landing.
    world.Step();
    EXPECT_GT(visuals.LandingPuff()->ParticleCount(), 0);
    EXPECT_EQ(visuals.Dust()->ParticleCount(), 0);  // standing still
    // Starting the car does not move it; it drives once the button is held. Dust is therefore
    // absent before this press and present after 1.2 s of driving.
    car.InputDown();
    world.Step(60);
    EXPECT_GT(visuals.Dust()->ParticleCount(), 0);
    EXPECT_GT(visuals.Body()->color.a, 0.99f);  // the player's own car is opaque
}

// A small level: each kind of piece gets its picture, the tutorial zone none, and no collider is added,
// removed or changed by the decoration.
TEST_F(RacePresentTest, DecoratingALevelDrawsEachPieceAndTouchesNoCollider) {
    GameObject& root = world.engine.CreateObject("Level");
    auto child = [&](const char* name, const std::string_view tag) -> GameObject& {
        GameObject& object = world.engine.CreateObject(name);
        object.SetParent(&root, false);
        object.SetTag(std::string(tag));
        return object;
    };
    child("ground", TAG_UNTAGGED).AddComponent<EdgeCollider2D>(std::vector<Vec2>{{0, 0}, {10, 1}, {20, 0}}, false);
    child("pit", TAG_OBSTACLE).AddComponent<EdgeCollider2D>(std::vector<Vec2>{{20, -3}, {26, -3}}, false);
    child("block", TAG_OBSTACLE)
        .AddComponent<PolygonCollider2D>(std::vector<Vec2>{{30, 2}, {36, 2}, {36, 3.5f}, {30, 3.5f}});
    child("bar", TAG_OBSTACLE)
        .AddComponent<PolygonCollider2D>(std::vector<Vec2>{{40, 2}, {49, 2}, {49, 2.6f}, {40, 2.6f}});
    child("spike", TAG_OBSTACLE).AddComponent<PolygonCollider2D>(std::vector<Vec2>{{50, 0}, {51, 0}, {50.5f, 1.15f}});
    GameObject& pad = child("pad", TAG_ACCELERATOR);
    pad.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{12, 0}, {14.5f, 0}, {14.5f, 1.2f}, {12, 1.2f}})
        .SetTrigger(true);
    // The zone is a trigger polygon just like the pad and differs in its tag, so it shows that the
    // tag decides which trigger gets a picture.
    GameObject& zone = child("zone", TAG_TUTORIAL_PART1);
    zone.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {5, 0}, {5, 5}, {0, 5}}).SetTrigger(true);
    world.Step();
    // Counted after a step and just before decorating, so the comparison below sees nothing but
    // what the decoration itself adds or removes.
    const std::size_t colliders = world.engine.FindObjectsOfType<Collider2D>().size();

    DecorateLevel(root, ThemeForArena(1));
    world.Step();
    EXPECT_EQ(world.engine.FindObjectsOfType<Collider2D>().size(), colliders);
    const auto* ground = world.engine.FindObjectOfType<TrackGround>();
    ASSERT_NE(ground, nullptr);
    // Both edge colliders become lines of the track ground. The pit is drawn twice over: its floor
    // as a ground line, and its own shape art on the object, which the loop below checks.
    EXPECT_EQ(ground->LineCount(), 2u);  // the ground and the pit floor under its spikes
    for (const char* name : {"pit", "block", "bar", "spike", "pad"}) {
        const auto* art = root.FindChild(name)->GetComponent<ShapeArt>();
        ASSERT_NE(art, nullptr) << name;
        EXPECT_GT(art->ShapeCount(), 2u) << name;
    }
    EXPECT_EQ(zone.GetComponent<ShapeArt>(), nullptr);
    EXPECT_EQ(root.FindChild("ground")->GetComponent<ShapeArt>(), nullptr);  // drawn by the track ground
}

}  // namespace
}  // namespace zk
