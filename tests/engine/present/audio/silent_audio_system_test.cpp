// The silent backend's clock: what headless game logic reads as the sound's progress.

#include <gtest/gtest.h>

#include "engine/present/audio/silent_audio_system.h"
#include "tests/engine/present/audio/audio_test_clips.h"

namespace zk {
namespace {

using testing::MakeClip;

// These tests check the silent backend, whose clock advances by the seconds handed to Update and
// not by wall time, so results are exact and nothing has to wait. The fixture gives each test its
// own system and one source holding a 1 s clip. A test sets pitch, loop or position, starts
// playback, steps the clock with Update and reads the time back.
class SilentAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        source = audio.CreateSource();
        audio.SetClip(source, MakeClip(1.0));
    }
    SilentAudioSystem audio;
    AudioSourceId source = NO_AUDIO_SOURCE;
};

TEST_F(SilentAudio, TimeAdvancesByPitchTimesElapsed) {
    struct Case {
        float pitch;
        double elapsed, expected;
    };
    // The expected time is pitch times elapsed, for example 2.0 * 0.3 = 0.6. Every result stays
    // below the 1 s length, so no case ends the clip, and pitch 0 stands still but still counts as
    // playing.
    for (const Case& c : {Case{1.0f, 0.25, 0.25}, Case{0.5f, 1.0, 0.5}, Case{2.0f, 0.3, 0.6}, Case{0.0f, 5.0, 0.0}}) {
        SCOPED_TRACE(c.pitch);
        // The source is shared by all cases; stopping it rewinds, so the 0.25 s of the first case
        // does not leak into the second.
        audio.Stop(source);
        audio.SetPitch(source, c.pitch);
        audio.Play(source);
        audio.Update(c.elapsed);
        EXPECT_TRUE(audio.IsPlaying(source));
        EXPECT_NEAR(audio.GetTime(source), c.expected, 1e-9);
    }
}

TEST_F(SilentAudio, AClipThatDoesNotLoopEndsAndRewinds) {
    audio.Play(source);
    audio.Update(0.6);
    // 0.6 + 0.6 = 1.2 s passes the end of the 1 s clip.
    audio.Update(0.6);
    EXPECT_FALSE(audio.IsPlaying(source));
    EXPECT_DOUBLE_EQ(audio.GetTime(source), 0.0);
}

TEST_F(SilentAudio, ALoopingClipWraps) {
    audio.SetLoop(source, true);
    audio.Play(source);
    // One step covers two whole rounds and leaves 2.25 - 2 = 0.25 s, so wrapping must handle more
    // than one length at a time.
    audio.Update(2.25);
    EXPECT_TRUE(audio.IsPlaying(source));
    EXPECT_NEAR(audio.GetTime(source), 0.25, 1e-9);
}

TEST_F(SilentAudio, PlayStartsFromASeekAndRunsOnFromThere) {
    audio.SetTime(source, 0.4);
    audio.Play(source);
    audio.Update(0.1);
    EXPECT_NEAR(audio.GetTime(source), 0.5, 1e-9);
    // The time lands on the clip's length, not past it, and that already counts as the end.
    audio.Update(0.5);
    EXPECT_FALSE(audio.IsPlaying(source)) << "0.4 + 0.6 reaches the end of a 1 s clip";
}

TEST_F(SilentAudio, PauseHoldsEveryClock) {
    audio.Play(source);
    audio.PlayOneShot(source, MakeClip(0.5));
    audio.Update(0.2);
    audio.SetPaused(true);
    // 10 s would finish both the clip and the 0.5 s one-shot if either clock still ran.
    audio.Update(10.0);
    EXPECT_NEAR(audio.GetTime(source), 0.2, 1e-9);
    EXPECT_EQ(audio.ActiveOneShotCount(), 1);
    audio.SetPaused(false);
    audio.Update(0.1);
    EXPECT_NEAR(audio.GetTime(source), 0.3, 1e-9);
}

TEST_F(SilentAudio, OneShotsEndAfterTheirLengthAtTheSourcePitch) {
    audio.SetPitch(source, 2.0f);
    audio.PlayOneShot(source, MakeClip(1.0));
    audio.PlayClipAtPoint(MakeClip(1.0), Vec3{});
    audio.Update(0.6);
    EXPECT_EQ(audio.ActiveOneShotCount(), 1) << "the one-shot at pitch 2 is over after 0.5 s";
    // 1.1 s have now passed in all, which is beyond the 1 s that the clip at a point lasts at
    // normal pitch.
    audio.Update(0.5);
    EXPECT_EQ(audio.ActiveOneShotCount(), 0);
}

TEST_F(SilentAudio, NonPositiveOrNaNDeltasChangeNothing) {
    audio.Play(source);
    audio.Update(0.3);
    audio.Update(-1.0);
    // A NaN added to the clock would stay there, since every later sum would be NaN too.
    audio.Update(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(audio.GetTime(source), 0.3, 1e-9);
}

}  // namespace
}  // namespace zk
