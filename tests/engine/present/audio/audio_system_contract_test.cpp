// Behaviour both backends must share, run against the silent backend and OpenAL Soft's null driver
// (which needs no sound card), so headless game logic sees what a player's machine would.

#include <cstdlib>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/present/audio/openal_audio_system.h"
#include "engine/present/audio/silent_audio_system.h"
#include "tests/engine/present/audio/audio_test_clips.h"

namespace zk {
namespace {

using testing::MakeClip;

// Returns null when OpenAL cannot be opened, which the fixture turns into a skipped test. Any name
// other than "silent" selects OpenAL.
std::unique_ptr<AudioSystem> MakeBackend(const std::string& name) {
    if (name == "silent") return std::make_unique<SilentAudioSystem>();
    // Must come before Open, because OpenAL Soft reads the variable when it starts up. The final 1
    // replaces a value already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return OpenAlAudioSystem::Open();
}

// Each test body runs once per backend and sees only the AudioSystem interface. OpenAL plays in
// real time while the silent backend has no frames driving it here, so checks on a playing source
// use ranges and not exact times.
class AudioSystemContract : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        audio = MakeBackend(GetParam());
        // Skipping in SetUp also skips the test body, so the tests can use the pointer without
        // checking it.
        if (!audio) GTEST_SKIP() << "OpenAL Soft's null driver did not open";
        source = audio->CreateSource();
        // Long enough that no real-time playback reaches the end while a test runs.
        clip = MakeClip(30.0);
    }

    std::unique_ptr<AudioSystem> audio;
    AudioSourceId source = NO_AUDIO_SOURCE;
    ClipPtr clip;
};

TEST_P(AudioSystemContract, ReportsItsBackend) {
    // The parameter serves both as the choice of backend and as the name the backend must report,
    // so the two spellings have to stay equal.
    EXPECT_EQ(audio->BackendName(), GetParam());
}

TEST_P(AudioSystemContract, PlayAndStopChangeState) {
    audio->SetClip(source, clip);
    EXPECT_FALSE(audio->IsPlaying(source));
    audio->Play(source);
    EXPECT_TRUE(audio->IsPlaying(source));
    audio->Stop(source);
    EXPECT_FALSE(audio->IsPlaying(source));
    // Stop also rewinds. An exact zero can be expected even from a real-time backend, because a
    // stopped source no longer moves.
    EXPECT_DOUBLE_EQ(audio->GetTime(source), 0.0);
}

TEST_P(AudioSystemContract, PlayWithoutAPlayableClipDoesNothing) {
    audio->Play(source);
    EXPECT_FALSE(audio->IsPlaying(source));
    // Covers a clip that exists but holds no samples, as opposed to the missing clip above.
    audio->SetClip(source, std::make_shared<const AudioClip>("empty", 8000, 1, std::vector<std::int16_t>{}));
    audio->Play(source);
    EXPECT_FALSE(audio->IsPlaying(source));
}

TEST_P(AudioSystemContract, ChangingTheClipStopsAndRewinds) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->SetTime(source, 5.0);
    // The new clip is shorter than the old position of 5 s, so keeping that position would leave
    // the source beyond the end of its clip.
    audio->SetClip(source, MakeClip(2.0));
    EXPECT_FALSE(audio->IsPlaying(source));
    EXPECT_DOUBLE_EQ(audio->GetTime(source), 0.0);
}

TEST_P(AudioSystemContract, SeekOnAStoppedSourceSetsWherePlayStarts) {
    audio->SetClip(source, clip);
    audio->SetTime(source, 12.5);
    EXPECT_DOUBLE_EQ(audio->GetTime(source), 12.5);
    audio->Play(source);
    EXPECT_TRUE(audio->IsPlaying(source));
    // Once playing, the position may be rounded slightly by the backend and moves on in real time,
    // hence a small margin below and a wide one above. While stopped it had to be exactly 12.5.
    EXPECT_GE(audio->GetTime(source), 12.49);
    EXPECT_LT(audio->GetTime(source), 30.0);
}

TEST_P(AudioSystemContract, SeekOnAPlayingSourceMovesIt) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->SetTime(source, 20.0);
    EXPECT_TRUE(audio->IsPlaying(source));
    EXPECT_GE(audio->GetTime(source), 19.99);
    EXPECT_LT(audio->GetTime(source), 30.0);
}

TEST_P(AudioSystemContract, PlayOnAPlayingSourceRestartsIt) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->SetTime(source, 20.0);
    audio->Play(source);
    EXPECT_TRUE(audio->IsPlaying(source));
    // The limit lies well below the 20 s seek point, so only a real restart passes, while a slow
    // machine still has ten seconds to spare.
    EXPECT_LT(audio->GetTime(source), 10.0);
}

TEST_P(AudioSystemContract, SeeksAreClampedOrWrappedIntoTheClip) {
    struct Case {
        bool loop;
        double seek;
        double expected;
    };
    const Case cases[] = {
        {false, -3.0, 0.0},   // before the start
        {false, 45.0, 30.0},  // past the end of a clip that does not loop: its end
        {true, 37.5, 7.5},    // a looping clip wraps
        {true, -2.5, 27.5},
    };
    audio->SetClip(source, clip);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " seek " << c.seek);
        // The loop flag must be set before the seek, since it decides between clamping and
        // wrapping. In the 30-second clip, -2.5 wraps to -2.5 + 30 = 27.5, but would be held at 0
        // without looping.
        audio->SetLoop(source, c.loop);
        audio->SetTime(source, c.seek);
        EXPECT_NEAR(audio->GetTime(source), c.expected, 1e-9);
    }
    audio->SetTime(source, 4.0);
    // A position that is not a number must leave the earlier 4.0 in place. NaN fails every ordered
    // comparison, so ordinary range checks would not reliably catch it.
    audio->SetTime(source, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(audio->GetTime(source), 4.0);
}

TEST_P(AudioSystemContract, PitchAndVolumeAreClampedAndNaNIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, pitch, volume;
    };
    // The rows run in order on one source, and the last depends on this: NaN must keep what the
    // row before it left, the top pitch and full volume. One input serves both settings, so -1
    // tests both lower limits and 7 both upper ones.
    const Case cases[] = {{0.5f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f}, {7.0f, MAX_PITCH, 1.0f}, {nan, MAX_PITCH, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio->SetPitch(source, c.set);
        audio->SetVolume(source, c.set);
        EXPECT_FLOAT_EQ(audio->GetSettings(source).pitch, c.pitch);
        EXPECT_FLOAT_EQ(audio->GetSettings(source).volume, c.volume);
    }
}

TEST_P(AudioSystemContract, MasterVolumeAndMuteAreIndependent) {
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 1.0f);
    EXPECT_FALSE(audio->IsMuted());
    audio->SetMasterVolume(0.4f);
    audio->SetMuted(true);
    EXPECT_TRUE(audio->IsMuted());
    // Muting leaves the stored volume alone, so unmuting brings back 0.4 without the caller having
    // to remember it.
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.4f);
    audio->SetMuted(false);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 0.4f);
    // Values above 1 are limited to 1, and the NaN that follows must leave that value standing.
    audio->SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 1.0f);
    audio->SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(audio->GetMasterVolume(), 1.0f);
}

TEST_P(AudioSystemContract, OneShotsLayerOverTheSourceAndStopWithIt) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->PlayOneShot(source, MakeClip(20.0));
    audio->PlayOneShot(source, MakeClip(20.0), 0.5f);
    audio->PlayClipAtPoint(MakeClip(20.0), Vec3{3, 1, 0});
    audio->PlayOneShot(source, nullptr);
    audio->PlayClipAtPoint(std::make_shared<const AudioClip>("empty", 8000, 1, std::vector<std::int16_t>{}), Vec3{});
    // The three are the two one-shots on the source and the one at a point. At 20 seconds each,
    // none can finish while the test runs.
    EXPECT_EQ(audio->ActiveOneShotCount(), 3) << "null and empty clips play nothing";
    EXPECT_TRUE(audio->IsPlaying(source)) << "a one-shot does not interrupt the source";
    // Stopping the source takes its two one-shots with it and leaves one playing.
    audio->Stop(source);
    EXPECT_EQ(audio->ActiveOneShotCount(), 1) << "the clip played at a point belongs to no source";
}

TEST_P(AudioSystemContract, DestroyedAndUnknownSourcesAreHarmless) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->PlayOneShot(source, MakeClip(20.0));
    audio->DestroySource(source);
    EXPECT_FALSE(audio->HasSource(source));
    EXPECT_EQ(audio->ActiveOneShotCount(), 0);
    // Three ways for an id to be invalid: its source was destroyed, it is the reserved "no source"
    // value, or it was never handed out. Every call below must tolerate all three, including
    // destroying a source twice.
    for (AudioSourceId id : {source, NO_AUDIO_SOURCE, AudioSourceId{9999}}) {
        audio->SetClip(id, clip);
        audio->Play(id);
        audio->SetTime(id, 3.0);
        audio->SetVolume(id, 0.2f);
        audio->PlayOneShot(id, clip);
        audio->DestroySource(id);
        EXPECT_FALSE(audio->IsPlaying(id));
        EXPECT_DOUBLE_EQ(audio->GetTime(id), 0.0);
        // Reading an unknown id gives default settings. The 0.2 set just before must not appear,
        // which shows that setters do not create a source.
        EXPECT_FLOAT_EQ(audio->GetSettings(id).volume, 1.0f);
    }
    EXPECT_NE(audio->CreateSource(), source) << "ids are not reused, so a stale id cannot reach a new source";
}

TEST_P(AudioSystemContract, PausedSourcesStillCountAsPlaying) {
    audio->SetClip(source, clip);
    audio->Play(source);
    audio->SetPaused(true);
    EXPECT_TRUE(audio->IsPaused());
    // A paused source has not finished, so code that waits for a sound to end by polling IsPlaying
    // does not mistake a pause for the end.
    EXPECT_TRUE(audio->IsPlaying(source));
    audio->SetPaused(false);
    EXPECT_TRUE(audio->IsPlaying(source));
}

// The parameter doubles as the suffix of the test name, so a new backend name must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSystemContract, ::testing::Values("silent", "openal"),
                         [](const auto& backend) { return backend.param; });

}  // namespace
}  // namespace zk
