/*
 * Streams samples to disk behind a 44-byte header that is rewritten in place. Open writes a header
 * for zero frames, and each Append adds its samples, raises the frame count and has WriteHeader
 * restate the sizes before returning to the end of the data.
 */
#include "engine/present/audio/wav_file_writer.h"

#include <algorithm>
#include <array>
#include <string>

namespace zk {

namespace {

void Put16(char* at, std::uint32_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(char* at, std::uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
}

}  // namespace

bool WavFileWriter::Open(const std::filesystem::path& path, int sampleRate, int channels) {
    // Finishes a file still open from an earlier call, while the old format and frame count are in
    // place.
    Close();
    _sampleRate = sampleRate;
    _channels = channels;
    _frames = 0;
    _file.open(path, std::ios::binary | std::ios::trunc);
    return _file.is_open() && WriteHeader();
}

bool WavFileWriter::WriteHeader() {
    // RIFF sizes are 32-bit: a capture past 4 GB keeps the largest size it can state.
    const std::uint64_t bytes = _frames * static_cast<std::uint64_t>(_channels) * 2;
    // The 36 header bytes counted by the RIFF size are held back so that adding them cannot wrap
    // 32 bits. 100 stereo frames give 400 data bytes and a RIFF size of 436.
    const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFULL - 36));
    std::array<char, 44> header{};
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const std::size_t tagAt[] = {0, 8, 12, 36};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t c = 0; c < 4; ++c) header[tagAt[i] + c] = tags[i][c];
    }
    Put32(&header[4], 36 + dataBytes);
    Put32(&header[16], 16);
    Put16(&header[20], 1);  // PCM
    Put16(&header[22], static_cast<std::uint32_t>(_channels));
    Put32(&header[24], static_cast<std::uint32_t>(_sampleRate));
    Put32(&header[28], static_cast<std::uint32_t>(_sampleRate * _channels * 2));
    Put16(&header[32], static_cast<std::uint32_t>(_channels * 2));
    Put16(&header[34], 16);
    Put32(&header[40], dataBytes);
    const std::streampos end = _file.tellp();
    _file.seekp(0);
    _file.write(header.data(), header.size());
    // In a new file the write itself ends at byte 44, where samples begin; later the position must
    // go back, or the next samples would overwrite earlier ones.
    if (end > static_cast<std::streampos>(header.size())) _file.seekp(end);
    _file.flush();
    return static_cast<bool>(_file);
}

bool WavFileWriter::Append(const std::int16_t* samples, std::size_t frames) {
    if (!_file.is_open() || !_file) return false;
    const std::size_t count = frames * static_cast<std::size_t>(_channels);
    // Little-endian on disk whatever the machine.
    std::string bytes(count * 2, '\0');
    for (std::size_t i = 0; i < count; ++i) Put16(&bytes[i * 2], static_cast<std::uint16_t>(samples[i]));
    _file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Counted before the header is written, so its sizes include these frames.
    _frames += frames;
    return WriteHeader();
}

void WavFileWriter::Close() {
    if (!_file.is_open()) return;
    WriteHeader();
    _file.close();
}

}  // namespace zk
