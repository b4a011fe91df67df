// What OpenAL Soft really mixes, recorded through its wave-file driver: stopping, restarting and
// seeking a loud source must not cut the waveform (an audible click), and a start in the middle of a
// waveform ramps in. OpenAL Soft reads its configuration once per process, so this runs in a process
// of its own (CTest runs each case alone) and skips when another backend was already chosen.

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/present/audio/openal_audio_system.h"

namespace zk {
namespace {

constexpr int RATE = 22050;
constexpr double HZ = 200.0;
constexpr double AMPLITUDE = 0.6;

// A loop that starts at its loudest (a cosine), so a hard start or cut jumps by most of full scale.
ClipPtr Cosine() {
    std::vector<std::int16_t> samples(RATE * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        samples[i] =
            static_cast<std::int16_t>(std::lround(AMPLITUDE * 32767 * std::cos(2 * std::numbers::pi * HZ * t)));
    }
    return std::make_shared<const AudioClip>("cosine", RATE, 1, std::move(samples));
}

// The samples of the wave driver's file: 16-bit mono after the "data" tag (its sizes may be unset).
std::vector<std::int16_t> ReadRecording(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = bytes.find("data");
    std::vector<std::int16_t> samples;
    if (at == std::string::npos) return samples;
    for (std::size_t i = at + 8; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return samples;
}

TEST(OpenAlDeclick, StopsRestartsAndSeeksOfALoudSourceDoNotClick) {
    auto dir = std::filesystem::temp_directory_path() / ("zk_declick_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto recording = dir / "mix.wav";
    {
        std::ofstream conf(dir / "alsoft.conf");
        conf << "[general]\ndrivers=wave\nfrequency=" << RATE << "\nchannels=mono\nsample-type=int16\n"
             << "[wave]\nfile=" << recording.string() << "\n";
    }
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    {
        auto audio = OpenAlAudioSystem::Open();
        if (!audio || !std::filesystem::exists(recording)) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "OpenAL Soft's wave driver is not in use in this process";
        }
        AudioSourceId source = audio->CreateSource();
        audio->SetClip(source, Cosine());
        audio->SetLoop(source, true);
        // Frames go on between the calls, as in the game: Update runs while the sound plays.
        auto run = [&](int milliseconds) {
            for (int i = 0; i < milliseconds / 10; ++i) {
                audio->Update(0.01);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        audio->Play(source);
        run(200);
        audio->SetTime(source, 0.7731);
        run(200);
        audio->Play(source);
        run(200);
        audio->Stop(source);
        audio->Play(source);
        audio->SetTime(source, 1.3172);
        run(200);
        audio->Stop(source);
        run(200);
    }
    std::vector<std::int16_t> mix = ReadRecording(recording);
    std::filesystem::remove_all(dir);
    ASSERT_GT(mix.size(), static_cast<std::size_t>(RATE / 2));

    // The steepest step of the cosine itself; two overlapping at a hand-over can at most double it.
    const double naturalStep = AMPLITUDE * 32767 * 2 * std::numbers::pi * HZ / RATE;
    int steepest = 0, loudest = 0;
    for (std::size_t i = 1; i < mix.size(); ++i) {
        steepest = std::max(steepest, std::abs(mix[i] - mix[i - 1]));
        loudest = std::max(loudest, std::abs(static_cast<int>(mix[i])));
    }
    EXPECT_GT(loudest, 32767 * AMPLITUDE * 0.8) << "the source was heard";
    EXPECT_LE(steepest, 2.2 * naturalStep) << "a step far steeper than the waveform: a click";
}

}  // namespace
}  // namespace zk
