// AudioSource and AudioListener on the engine, with the silent backend on a test clock: the sound's
// progress follows the frames exactly.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_listener.h"
#include "engine/present/audio/audio_source.h"
#include "engine/present/audio/silent_audio_system.h"
#include "tests/engine/present/audio/audio_test_clips.h"

namespace zk {
namespace {

using testing::MakeClip;

// Runs a whole engine on a clock that moves only when told to, so expected playback times can be
// worked out by hand. The clock is declared before the engine because the engine is built on it
// and must be destroyed first.
class AudioComponents : public ::testing::Test {
  protected:
    // The system has to be in place before the first source is made, because a source that finds
    // none adds one itself, as the last test shows. The pointer stays owned by the engine.
    void SetUp() override { system = &engine.AddSystem<AudioEngineSystem>(std::make_unique<SilentAudioSystem>()); }
    // The clock moves first, so the frame that follows sees exactly this much time pass.
    void Frame(double seconds) {
        clock.AdvanceSeconds(seconds);
        engine.RunFrame();
    }
    AudioSource& MakeSource(const char* name = "speaker") {
        return engine.CreateObject(name).AddComponent<AudioSource>();
    }

    TestClock clock;
    Engine engine{clock};
    AudioEngineSystem* system = nullptr;
};

TEST_F(AudioComponents, SettingsMadeBeforeOrAfterWakingReachTheSystem) {
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(2.0));
    source.SetLoop(true);
    source.SetPitch(0.5f);
    source.SetVolume(0.4f);
    source.SetMute(true);
    // The tests address sources by literal id: the first one created in a fresh system is 1, the
    // next is 2. No frame has run yet, so the settings must arrive without waiting for one.
    EXPECT_EQ(system->Audio().GetSettings(1).clip, source.Clip());
    EXPECT_TRUE(system->Audio().GetSettings(1).loop);
    EXPECT_FLOAT_EQ(system->Audio().GetSettings(1).pitch, 0.5f);
    EXPECT_FLOAT_EQ(system->Audio().GetSettings(1).volume, 0.4f);
    EXPECT_TRUE(system->Audio().GetSettings(1).muted);
    source.SetPitch(9.0f);
    // The component reports the limited value and not the 9 it was given, so it agrees with what
    // is played.
    EXPECT_FLOAT_EQ(source.Pitch(), MAX_PITCH);
}

TEST_F(AudioComponents, PlaybackFollowsRealFrameTimeAtThePitch) {
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(2.0));
    source.SetPitch(0.5f);
    source.Play();
    Frame(0.5);
    Frame(0.5);
    EXPECT_TRUE(source.IsPlaying());
    // Two frames of 0.5 s at half pitch advance the clip by 2 * 0.5 * 0.5 = 0.5 s.
    EXPECT_NEAR(source.Time(), 0.5, 1e-6);
    // Game time now stands still, yet the next real second at half pitch must still add 0.5 s and
    // bring the position to 1.0.
    engine.GetTime().SetTimeScale(0.0f);
    Frame(1.0);
    EXPECT_NEAR(source.Time(), 1.0, 1e-6) << "sound runs on real time, not on scaled game time";
}

TEST_F(AudioComponents, ResumingAtASeekPointAfterPlay) {
    // The car's engine sound: start from the beginning, then jump to where the last fade left it.
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(1.0));
    source.SetLoop(true);
    source.Play();
    // The seek has to come after Play, since Play starts from the beginning on a source that is
    // already sounding. From 0.75 a further 0.5 s reaches 1.25, which wraps to 0.25 in the
    // one-second loop.
    source.SetTime(0.75);
    Frame(0.5);
    EXPECT_NEAR(source.Time(), 0.25, 1e-6);
}

TEST_F(AudioComponents, DisablingOrDeactivatingStopsAndBlocksPlay) {
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(5.0));
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // Play on a disabled source is ignored without an error, so callers need not check the state
    // first.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Switching off the owning object must silence the source just as disabling the component
    // does, although the component itself stays enabled.
    source.Owner().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioComponents, DestroyingTheObjectFreesItsSourceAndOneShots) {
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(5.0));
    source.Play();
    source.PlayOneShot(MakeClip(5.0), 0.5f);
    ASSERT_TRUE(system->Audio().HasSource(1));
    engine.Destroy(source.Owner());
    // The object is checked after a frame, which leaves the engine room to carry out the removal
    // then. The frame is far shorter than the five-second clips, so they cannot simply have run
    // out.
    Frame(0.02);
    EXPECT_FALSE(system->Audio().HasSource(1));
    EXPECT_EQ(system->Audio().ActiveOneShotCount(), 0);
}

TEST_F(AudioComponents, SpatialSourcesAndTheListenerFollowTheirObjects) {
    AudioSource& source = MakeSource();
    source.SetSpatial(true);
    AudioSource& flat = MakeSource("music");
    GameObject& camera = engine.CreateObject("camera");
    camera.AddComponent<AudioListener>();
    source.Owner().GetTransform().SetPosition(Vec3{4, 2, 0});
    flat.Owner().GetTransform().SetPosition(Vec3{9, 9, 0});
    camera.GetTransform().SetPosition(Vec3{4, 1, -15});
    // Positions are compared after a frame has run, once the moved objects have had a chance to
    // pass them on to the audio system.
    Frame(0.02);
    EXPECT_EQ(system->Audio().GetSettings(1).position, (Vec3{4, 2, 0}));
    EXPECT_EQ(system->Audio().GetSettings(2).position, (Vec3{})) << "non-spatial sources stay put";
    EXPECT_EQ(system->Audio().GetListenerPosition(), (Vec3{4, 1, -15}));
}

TEST_F(AudioComponents, ApplicationPauseHoldsTheSound) {
    AudioSource& source = MakeSource();
    source.SetClip(MakeClip(5.0));
    source.Play();
    Frame(0.5);
    engine.SetApplicationPaused(true);
    EXPECT_TRUE(system->Audio().IsPaused());
    // These 30 seconds must not count. If they did, the five-second clip would be over, whereas
    // the expected position is 0.5 s before the pause plus 0.25 s after it.
    clock.AdvanceSeconds(30.0);
    engine.SetApplicationPaused(false);
    Frame(0.25);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.75, 1e-6);
}

TEST_F(AudioComponents, ListenerVolumeIsTheMasterVolume) {
    // The volume is set through the engine alone, so it works although this test creates no
    // listener object.
    AudioListener::SetVolume(engine, 0.0f);
    EXPECT_FLOAT_EQ(system->Audio().GetMasterVolume(), 0.0f);
    AudioListener::SetVolume(engine, 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(engine), 1.0f);
}

// Stands outside the fixture because the fixture installs an audio system, and this case needs an
// engine that starts with none.
TEST(AudioComponentsWithoutSystem, ASourceAddsASilentSystem) {
    TestClock clock;
    Engine engine{clock};
    AudioSource& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
    ASSERT_NE(engine.GetSystem<AudioEngineSystem>(), nullptr);
    EXPECT_EQ(engine.GetSystem<AudioEngineSystem>()->Audio().BackendName(), "silent");
    source.SetClip(MakeClip(1.0));
    source.Play();
    AudioSource::PlayClipAtPoint(engine, MakeClip(1.0), Vec3{1, 2, 0}, 0.8f);
    EXPECT_TRUE(source.IsPlaying());
    // Only the clip played at a point counts here. The source's own playback is not a one-shot.
    EXPECT_EQ(engine.GetSystem<AudioEngineSystem>()->Audio().ActiveOneShotCount(), 1);
}

}  // namespace
}  // namespace zk
