// The capture: OpenAL's loopback device mixes exactly the time the game says passed and writes it to a
// WAV file, which must hold what was played, at the volume it was played at.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/present/audio/openal_audio_system.h"
#include "tests/engine/present/audio/audio_test_clips.h"

namespace zk {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// A clip at the capture's rate, so the mixer copies it rather than resamples it: a low sine.
ClipPtr SineClip(double seconds) {
    const int rate = OpenAlAudioSystem::CAPTURE_RATE;
    auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] =
            static_cast<std::int16_t>(12000.0 * std::sin(6.283185307179586 * 220.0 * static_cast<double>(i) / rate));
    }
    return std::make_shared<const AudioClip>("sine", rate, 1, std::move(samples));
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return samples.size() > from ? std::sqrt(sum / static_cast<double>(samples.size() - from)) : 0.0;
}

class OpenAlCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() / ("zk_capture_" + std::to_string(getpid()) + ".wav");
        audio = OpenAlAudioSystem::OpenCapture(path);
        if (!audio) GTEST_SKIP() << "this OpenAL has no loopback device";
    }
    void TearDown() override {
        audio.reset();
        std::filesystem::remove(path);
    }
    // Plays a looping sine on a fresh source for `frames` frames of 1/60 s and returns the capture.
    ClipPtr PlayAndCapture(float volume, bool muted, bool paused, int frames) {
        AudioSourceId source = audio->CreateSource();
        audio->SetClip(source, SineClip(1.0));
        audio->SetLoop(source, true);
        audio->SetVolume(source, volume);
        audio->SetMuted(muted);
        audio->SetPaused(paused);
        audio->Play(source);
        for (int i = 0; i < frames; ++i) audio->Update(FRAME);
        // The file is complete while the capture runs: read it without closing.
        return LoadAudioClip(path);
    }

    std::filesystem::path path;
    std::unique_ptr<OpenAlAudioSystem> audio;
};

TEST_F(OpenAlCapture, HoldsWhatPlaysAtItsVolumeForExactlyTheTimeThatPassed) {
    struct Case {
        const char* what;
        float volume;
        bool muted, paused;
        double share;  // of the loudness at full volume
    };
    const Case cases[] = {
        {"full volume", 1.0f, false, false, 1.0},
        {"half volume", 0.5f, false, false, 0.5},
        {"the listener muted", 1.0f, true, false, 0.0},
        {"paused", 1.0f, false, true, 0.0},
    };
    double full = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ClipPtr captured = PlayAndCapture(c.volume, c.muted, c.paused, 60);
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->SampleRate(), OpenAlAudioSystem::CAPTURE_RATE);
        EXPECT_EQ(captured->Channels(), 2);
        EXPECT_NEAR(static_cast<double>(captured->FrameCount()), OpenAlAudioSystem::CAPTURE_RATE, 1.0);
        // After the first frame (a start ramps in).
        const double rms = Rms(captured->Samples(), 2 * 2048);
        if (c.share == 1.0) {
            full = rms;
            // The sine's RMS is 8485; a centred sound reaches each of two speakers at less than that.
            EXPECT_GT(full, 3000.0);
            EXPECT_LT(full, 8485.0);
        }
        EXPECT_NEAR(rms, full * c.share, full * 0.02 + 1.0);
    }
}

TEST_F(OpenAlCapture, LeftAndRightFollowThePlacementOfASpatialSound) {
    AudioSourceId source = audio->CreateSource();
    audio->SetClip(source, SineClip(1.0));
    audio->SetLoop(source, true);
    audio->SetSpatial(source, true);
    audio->SetPosition(source, {-5.0f, 0.0f, 0.0f});  // left of the listener at the origin
    audio->Play(source);
    for (int i = 0; i < 30; ++i) audio->Update(FRAME);
    ClipPtr captured = LoadAudioClip(path);
    ASSERT_TRUE(captured);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 2048; i < captured->FrameCount(); ++i) {
        left.push_back(captured->Samples()[2 * i]);
        right.push_back(captured->Samples()[2 * i + 1]);
    }
    EXPECT_GT(Rms(left, 0), 2.0 * Rms(right, 0));
}

}  // namespace
}  // namespace zk
