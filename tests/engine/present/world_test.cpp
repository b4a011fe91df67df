// The camera's conversions, particle emitters and animation players.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/present/gfx/sdl_renderer.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/world/camera.h"
#include "engine/present/world/particle_system.h"
#include "engine/present/world/sprite_renderer.h"
#include "present_fixture.h"

namespace zk {
namespace {

// The constructor places one camera for both tests. A point's depth is its z minus the camera's z,
// so with the camera at z = -10.8 the plane z = 0 lies at depth 10.8, and the field of view of 60
// degrees gives the 30 degree half angle used below.
class CameraTest : public testing::PresentFixture {
  protected:
    CameraTest() {
        GameObject& object = engine.CreateObject("Main Camera");
        object.GetTransform().SetPosition({3, 1, -10.8f});
        camera = &object.AddComponent<Camera>();
        camera->fieldOfView = 60;
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldAndViewportPointsConvertBothWaysAtADepth) {
    // A point straight ahead of the camera lands at (0.5, 0.5), and the z of a viewport point is
    // the depth from the camera, not a world coordinate: 0 - (-10.8) = 10.8.
    Vec3 centre = camera->WorldToViewportPoint({3, 1, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.8f, 1e-5f);
    // At depth d the view is 2 d tan(fov/2) high and aspect times as wide.
    float halfHeight = 10.8f * std::tan(30.0f * DEG_TO_RAD);
    Vec3 top = camera->WorldToViewportPoint({3, 1 + halfHeight, 0});
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    // This needs the fixture's screen to be 16:9. The half height is 10.8 * tan(30°) = 6.235, so
    // the half width is 11.085 and the right edge lies near x = 14.085.
    Vec3 right = camera->WorldToViewportPoint({3 + halfHeight * 16.0f / 9.0f, 1, 0});
    EXPECT_NEAR(right.x, 1.0f, 1e-4f);
    // The race camera's anchor: the point 24 % from the left, 47 % from the bottom, at the car's depth.
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{-4, 2, 0}, Vec3{10, -3, 5}}) {
        Vec3 viewport = camera->WorldToViewportPoint(world);
        // The depth in viewport.z has to be passed back unchanged, since x and y alone describe a
        // ray and not a point. The third point has z = 5, so its depth is 15.8 and the round trip
        // also covers a plane other than z = 0.
        Vec3 back = camera->ViewportToWorldPoint(viewport);
        EXPECT_NEAR(back.x, world.x, 1e-4f);
        EXPECT_NEAR(back.y, world.y, 1e-4f);
        EXPECT_NEAR(back.z, world.z, 1e-4f);
    }
    // 0.24 is 0.26 left of the middle, and the view is 22.17 wide at this depth, so the anchor
    // lies 5.76 left of the camera, near x = -2.76.
    Vec3 anchor = camera->ViewportToWorldPoint({0.24f, 0.47f, 10.8f});
    Vec3 again = camera->WorldToViewportPoint(anchor);
    EXPECT_NEAR(again.x, 0.24f, 1e-5f);
    EXPECT_NEAR(again.y, 0.47f, 1e-5f);
    EXPECT_LT(anchor.x, 3);
    // Farther back, the same viewport point lies farther from the centre.
    camera->Owner().GetTransform().SetPosition({3, 1, -16});
    // Depth 16 from z = -16 is still the plane z = 0, but the half width has grown to 16.42, so x
    // moves out to about -5.54.
    EXPECT_LT(camera->ViewportToWorldPoint({0.24f, 0.47f, 16}).x, anchor.x);
    // Screen points are viewport points in pixels.
    Vec3 screen = camera->WorldToScreenPoint({3, 1, 0});
    // The camera moved only along z, so the point at its own x and y stays in the middle of the
    // screen.
    EXPECT_NEAR(screen.x, present->ScreenWidth() / 2.0f, 1e-3f);
    EXPECT_EQ(Camera::Main(engine), camera);
}

TEST_F(CameraTest, SpritesAreDrawnOnlyWhileEnabledAndInFrontOfTheCamera) {
    GameObject& object = engine.CreateObject("Sprite");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    Frames();
    // This count is the baseline for the checks below, which look at the difference because other
    // things may be drawn too. One sprite is a quad of two triangles.
    int drawn = present->LastFrameStats().triangles;
    EXPECT_GE(drawn, 2);
    sprite.SetEnabled(false);
    Frames();
    EXPECT_EQ(present->LastFrameStats().triangles, drawn - 2);
    // The sprite is enabled again before it moves, so only its position can explain the two
    // missing triangles: z = -20 is a depth of -9.2.
    sprite.SetEnabled(true);
    object.GetTransform().SetPosition({0, 0, -20});  // behind the camera
    Frames();
    EXPECT_EQ(present->LastFrameStats().triangles, drawn - 2);
}

TEST_F(CameraTest, PicturesLoadFromPngOnceAndAMissingFileGivesNothing) {
    auto file = std::filesystem::temp_directory_path() / "zk_present_flag_test.png";
    // RGBA takes four bytes per pixel. Width and height differ, so a swap of the two would show in
    // the size checks.
    std::vector<std::uint8_t> pixels(96 * 72 * 4, 200);
    ASSERT_TRUE(gfx::SaveRgbaPng(file, 96, 72, pixels));
    gfx::TexturePtr flag = present->LoadTexture(file);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->Width(), 96);
    EXPECT_EQ(flag->Height(), 72);
    // The pointers are compared, not the contents: a second load of the same path must hand out
    // the same texture.
    EXPECT_EQ(present->LoadTexture(file), flag);
    // With the file gone, the next load can only be answered from what was kept, not from the
    // disk.
    std::filesystem::remove(file);
    EXPECT_EQ(present->LoadTexture(file), flag);  // kept for the run
    // This path was not loaded before, so nothing kept can answer it, and the failure arrives as a
    // null pointer.
    EXPECT_EQ(present->LoadTexture(file.string() + ".missing"), nullptr);
    EXPECT_FLOAT_EQ(Sprite::FromTexture(flag).Aspect(), 96.0f / 72.0f);
}

class ParticleTest : public testing::PresentFixture {
  protected:
    // Creates an emitter whose particle counts are easy to predict: a rate of zero leaves emission
    // to what the test sets, and lives of 10 s outlast the tests that don't shorten them. With a
    // parent, the emitter becomes its child, which is what lets Play and Stop reach it.
    ParticleSystem& Make(GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject("Emitter");
        if (parent != nullptr) {
            object.SetParent(parent, false);
        }
        auto& system = object.AddComponent<ParticleSystem>();
        system.rateOverTime = 0;
        system.startLifetime = {10, 10};
        return system;
    }
};

TEST_F(ParticleTest, BurstsFireAtTheirTimesAndTheRateEmitsContinuously) {
    ParticleSystem& system = Make();
    system.duration = 2;
    system.looping = false;
    // Each entry is a time and a count. The first 0.25 s pass only the burst at 0, giving 5; the
    // next 0.5 s reach 0.75 and pass the one at 0.5, giving 5 + 7 = 12.
    system.bursts = {{0, 5}, {0.5f, 7}};
    system.Simulate(0.25f);
    EXPECT_EQ(system.ParticleCount(), 5);
    system.Simulate(0.5f);
    EXPECT_EQ(system.ParticleCount(), 12);
    // The new rate counts from here on and does not fill in the 0.75 s already simulated: one
    // second at 20 adds 20 to the 12.
    system.rateOverTime = 20;
    system.Simulate(1.0f);
    EXPECT_EQ(system.ParticleCount(), 32);
    // The step runs from 1.75 to 2.75, but emission ends at the duration of 2, so 0.25 s at 20
    // adds 5 to the 32.
    system.Simulate(1.0f);  // past its duration: a one-shot emitter stops emitting
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_EQ(system.ParticleCount(), 37);  // the last quarter second of its cycle still emitted
    system.maxParticles = 10;
    // Clearing first makes the limit the only thing that decides the count. Emit works although
    // the emitter's cycle is over, and it stops at 10 of the 50 asked for.
    system.Clear();
    system.Emit(50);
    EXPECT_EQ(system.ParticleCount(), 10);
}

TEST_F(ParticleTest, SimulationSpeedScalesTimeAndParticlesDieAtTheEndOfTheirLives) {
    ParticleSystem& normal = Make();
    ParticleSystem& fast = Make();
    normal.rateOverTime = fast.rateOverTime = 10;
    normal.startLifetime = fast.startLifetime = {1, 1};
    // At speed 2 the half second below counts as a whole one, so a rate of 10 gives 10 particles
    // instead of 5.
    fast.simulationSpeed = 2;
    normal.Simulate(0.5f);
    fast.Simulate(0.5f);
    EXPECT_EQ(normal.ParticleCount(), 5);
    EXPECT_EQ(fast.ParticleCount(), 10);
    // Stop ends emission but leaves living particles to age. Without it new ones would replace
    // those that die in the 1.01 s, which is just longer than their lives of 1 s, and the count
    // would not reach 0.
    normal.Stop();
    normal.Simulate(1.01f);
    EXPECT_EQ(normal.ParticleCount(), 0);
    EXPECT_FALSE(normal.IsAlive());
}

TEST_F(ParticleTest, PlayAndStopReachChildEmittersUnlessToldNot) {
    ParticleSystem& parent = Make();
    ParticleSystem& child = Make(&parent.Owner());
    // Stopping first gives both emitters a known state, so the Play that follows must be what
    // starts the child.
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    // With false the stop stays with the parent, and the child goes on playing.
    parent.Stop(false);
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(parent.IsAlive());  // a child still plays
    child.Emit(3);
    // The second argument also removes living particles. Without it the child's three would live
    // on for up to 10 s and keep the parent alive too, since IsAlive counts children.
    parent.Stop(true, true);
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_FALSE(parent.IsAlive());
}

class AnimationTest : public testing::PresentFixture {};

TEST_F(AnimationTest, PlayRunsTheNamedClipsTweensAndReportsItsEnd) {
    GameObject& object = engine.CreateObject("Crown");
    auto& group = object.AddComponent<CanvasGroup>();
    auto& image = object.AddComponent<Image>();
    auto& player = object.AddComponent<AnimationPlayer>();
    AnimationClip clip;
    clip.name = "Crown2Animation";
    // The tracks overlap: the fade runs from 0 to 0.5 s, the scale from 0.25 to 0.75 s because of
    // its delay, and the fill from 0 to 1 s. The clip ends with its longest track, at 1 s.
    clip.tracks.push_back(tracks::Fade(group, 0, 1, 0.5f));
    clip.tracks.push_back(tracks::Scale(object, {0, 0, 0}, {1, 1, 1}, 0.5f, 0.25f, Ease::OutBack));
    clip.tracks.push_back(tracks::Fill(image, 0, 1, 1.0f));
    player.AddClip(clip);
    std::vector<std::string> finished;
    Subscription done = player.OnClipFinished.Subscribe([&](const std::string& name) { finished.push_back(name); });

    // An unknown name is reported by the return value and starts nothing.
    EXPECT_FALSE(player.Play("NoSuchAnimation"));
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(player.Play("Crown2Animation"));
    // Play itself applies the start values of tracks without a delay, before any Advance.
    EXPECT_FLOAT_EQ(group.alpha, 0);
    EXPECT_EQ(object.GetTransform().LocalScale(), (Vec3{1, 1, 1}));  // its track has not started yet
    // A quarter second is half of the fade and a quarter of the fill, and it is the moment the
    // scale track begins, so the scale jumps from 1 to its start value 0.
    player.Advance(0.25f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 0);
    player.Advance(0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 1);  // held at its end
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(player.IsPlaying("Crown2Animation"));
    // The total is now 1.05 s, past the clip's end. The fill stops at exactly 1 instead of
    // overshooting, and the finish is reported once.
    player.Advance(0.3f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
    EXPECT_EQ(finished, (std::vector<std::string>{"Crown2Animation"}));
}

TEST_F(AnimationTest, ALoopRestartsAndADestroyedTargetIsSkipped) {
    GameObject& holder = engine.CreateObject("Holder");
    // Target and player sit on separate objects, so the target can be destroyed while the player
    // and its clip live on.
    GameObject& target = engine.CreateObject("Target");
    auto& group = target.AddComponent<CanvasGroup>();
    auto& player = holder.AddComponent<AnimationPlayer>();
    AnimationClip clip;
    clip.name = "Blink";
    clip.loop = true;
    clip.tracks.push_back(tracks::Fade(group, 1, 0, 1));
    player.AddClip(clip);
    player.Play("Blink");
    // The clip lasts 1 s, so 1.25 s is 0.25 s into the second pass, where a fade from 1 to 0
    // stands at 0.75.
    player.Advance(1.25f);
    EXPECT_NEAR(group.alpha, 0.75f, 1e-5f);
    EXPECT_TRUE(player.IsPlaying());
    engine.Destroy(target);
    Frames();
    player.Advance(0.5f);  // must not touch the destroyed group
    EXPECT_TRUE(player.IsPlaying());
}

}  // namespace
}  // namespace zk
