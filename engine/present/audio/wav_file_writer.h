#pragma once
// Writes 16-bit PCM frames to a WAV file as they come. The header's sizes are brought up to date after
// every append, so the file is a complete, playable WAV at any moment (also when the program is killed).

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace zk {

class WavFileWriter {
  public:
    WavFileWriter() = default;
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;
    ~WavFileWriter() { Close(); }

    // Creates (or empties) `path`. False when it cannot be written.
    bool Open(const std::filesystem::path& path, int sampleRate, int channels);
    bool IsOpen() const { return _file.is_open(); }
    // `frames` frames of interleaved samples (channels × frames values). False once a write failed.
    bool Append(const std::int16_t* samples, std::size_t frames);
    std::uint64_t FramesWritten() const { return _frames; }
    void Close();

  private:
    bool WriteHeader();

    std::ofstream _file;
    int _sampleRate = 0;
    int _channels = 0;
    std::uint64_t _frames = 0;
};

}  // namespace zk
