// OpenAL Soft through its null driver: no sound card needed, but the real library mixes in real time.
// Nothing here asserts how long anything takes; waits are bounded polls.

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/present/audio/openal_audio_system.h"
#include "tests/engine/present/audio/audio_test_clips.h"

namespace zk {
namespace {

using testing::MakeClip;

// These tests run the OpenAL backend against the real library and check both what the system
// reports and the gains the device itself holds. SetUp opens a new system with one source for each
// test, and skips the test if the device does not open. Playback moves on in real time while the
// test thread runs, so a test that waits for progress polls through Eventually and does not rely
// on a fixed delay.
class OpenAlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // This has to come before Open, because OpenAL Soft takes its driver choice from the
        // environment when it initialises. The last argument replaces a value that is already set.
        setenv("ALSOFT_DRIVERS", "null", 1);
        audio = OpenAlAudioSystem::Open();
        if (!audio) GTEST_SKIP() << "OpenAL Soft's null driver did not open";
        source = audio->CreateSource();
    }

    // Polls `done` for up to 5 s of wall time; the result is what `done` last said.
    template <typename F>
    bool Eventually(F&& done) {
        // At most 500 sleeps of 10 ms. `done` runs once more after the loop, so a predicate with
        // side effects must tolerate an extra call.
        for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    // Owns the device and its context; a test may reset it early to give the context back.
    std::unique_ptr<OpenAlAudioSystem> audio;
    AudioSourceId source = NO_AUDIO_SOURCE;
};

TEST_F(OpenAlAudio, MasterVolumeAndMuteReachTheListener) {
    audio->SetMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(audio->DeviceListenerGain(), 0.4f);
    audio->SetMuted(true);
    EXPECT_FLOAT_EQ(audio->DeviceListenerGain(), 0.0f);
    audio->SetMuted(false);
    EXPECT_FLOAT_EQ(audio->DeviceListenerGain(), 0.4f);
}

TEST_F(OpenAlAudio, SourceVolumeAndMuteReachTheDevice) {
    audio->SetVolume(source, 0.25f);
    EXPECT_FLOAT_EQ(audio->DeviceSourceGain(source), 0.25f);
    audio->SetSourceMuted(source, true);
    EXPECT_FLOAT_EQ(audio->DeviceSourceGain(source), 0.0f);
    EXPECT_FLOAT_EQ(audio->GetSettings(source).volume, 0.25f) << "mute does not forget the volume";
    audio->SetSourceMuted(source, false);
    EXPECT_FLOAT_EQ(audio->DeviceSourceGain(source), 0.25f);
}

TEST_F(OpenAlAudio, AShortClipEndsByItselfAndRewinds) {
    audio->SetClip(source, MakeClip(0.05));
    audio->Play(source);
    EXPECT_TRUE(Eventually([&] { return !audio->IsPlaying(source); }));
    // No game time passes here, so the rewind has to follow from the device having finished.
    audio->Update(0.0);
    EXPECT_DOUBLE_EQ(audio->GetTime(source), 0.0);
}

TEST_F(OpenAlAudio, PlayingAdvancesTimeAndPauseHoldsIt) {
    // 30 s outlasts both 5 s polls together, so the clip cannot end by itself during the test.
    audio->SetClip(source, MakeClip(30.0));
    audio->Play(source);
    EXPECT_TRUE(Eventually([&] { return audio->GetTime(source) > 0.0; }));
    audio->SetPaused(true);
    // Read after the pause, so it is the position that has to stay put and later be passed.
    double held = audio->GetTime(source);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_DOUBLE_EQ(audio->GetTime(source), held);
    audio->SetPaused(false);
    EXPECT_TRUE(Eventually([&] { return audio->GetTime(source) > held; }));
}

TEST_F(OpenAlAudio, FinishedOneShotsFreeTheirVoices) {
    audio->PlayOneShot(source, MakeClip(0.05));
    audio->PlayClipAtPoint(MakeClip(0.05), Vec3{2, 0, 0});
    EXPECT_EQ(audio->ActiveOneShotCount(), 2);
    EXPECT_TRUE(Eventually([&] {
        // Each poll also runs a frame, which gives the system its chance to release voices that
        // have finished.
        audio->Update(0.01);
        return audio->ActiveOneShotCount() == 0;
    }));
}

TEST_F(OpenAlAudio, OneShotsBeyondThePoolCutTheOldest) {
    // The clips are far longer than the loop takes, so none ends by itself: a count that stays at
    // the maximum means the 8 extra sounds replaced earlier ones.
    for (int i = 0; i < OpenAlAudioSystem::MAX_ONE_SHOT_VOICES + 8; ++i) audio->PlayOneShot(source, MakeClip(30.0));
    EXPECT_EQ(audio->ActiveOneShotCount(), OpenAlAudioSystem::MAX_ONE_SHOT_VOICES);
}

TEST_F(OpenAlAudio, OnlyOneSystemOwnsTheContextAtATime) {
    EXPECT_EQ(OpenAlAudioSystem::Open(), nullptr);
    audio.reset();
    // The system opened here is a temporary and is destroyed at the end of the statement, which
    // frees the context again.
    EXPECT_NE(OpenAlAudioSystem::Open(), nullptr);
}

TEST(AudioSystemFactory, HeadlessIsSilentAndAnUnopenableDeviceFallsBackToSilence) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioOptions headless;
    headless.headless = true;
    EXPECT_EQ(CreateAudioSystem(headless)->BackendName(), "silent");
    AudioOptions missingDevice;
    missingDevice.deviceName = "no such device";
    EXPECT_EQ(CreateAudioSystem(missingDevice)->BackendName(), "silent");
    auto real = CreateAudioSystem();
    if (real->BackendName() == "silent") GTEST_SKIP() << "OpenAL Soft's null driver did not open";
    EXPECT_EQ(real->BackendName(), "openal");
}

}  // namespace
}  // namespace zk
