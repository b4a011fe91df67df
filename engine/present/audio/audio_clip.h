#pragma once
// A sound held in memory as 16-bit PCM. Clips are immutable once made and shared through ClipPtr, so a
// clip stays alive for as long as any source or one-shot is still playing it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zk {

class AudioClip {
  public:
    // `samples` are interleaved frames of `channels` (1 or 2) values. The caller guarantees
    // sampleRate > 0 and channels 1 or 2 (DecodeWav does).
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    std::size_t FrameCount() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    // Length in seconds at normal pitch.
    double Length() const { return static_cast<double>(FrameCount()) / _sampleRate; }
    const std::vector<std::int16_t>& Samples() const { return _samples; }

  private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::vector<std::int16_t> _samples;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Reads a RIFF WAV image: PCM with 8 or 16 bits per sample, mono or stereo (8-bit is widened to 16).
// Anything else (compressed, float, truncated, more channels) is refused: returns null and, when `error`
// is given, says why. Never throws.
ClipPtr DecodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Loads a WAV file; the clip is named after the file's stem ("boost" for ".../boost.wav").
// Returns null and logs a warning when the file is missing or not a WAV we can play.
ClipPtr LoadAudioClip(const std::filesystem::path& path);

}  // namespace zk
