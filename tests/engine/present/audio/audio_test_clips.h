#pragma once
// Clips made in memory for the audio tests: exact lengths, no files.

#include <memory>
#include <string>
#include <vector>

#include "engine/present/audio/audio_clip.h"

namespace zk::testing {

// A mono clip of `seconds` at `sampleRate` (a quiet sine, so a real device has something to play).
inline ClipPtr MakeClip(double seconds, int sampleRate = 8000, std::string name = "test") {
    auto frames = static_cast<std::size_t>(seconds * sampleRate + 0.5);
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>((i % 16) * 200 - 1600);
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace zk::testing
