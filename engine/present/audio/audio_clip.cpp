/*
 * Turns the bytes of a WAV file into an immutable clip of 16-bit samples. LoadAudioClip reads the
 * whole file into memory and passes it to DecodeWav, which walks the chunks, remembers the format
 * and returns at the first data chunk. Refusals go through Fail, which yields a null clip and a
 * reason for the loader to log. The small readers at the top check no bounds, so their callers
 * must check lengths first.
 */
#include "engine/present/audio/audio_clip.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace zk {

namespace {

// WAV numbers are little-endian; building them byte by byte works on any host and at any
// alignment. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// The array type accepts only four-character literals plus their terminator, hence the trailing
// space in "fmt ".
bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    return true;
}

ClipPtr Fail(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {}

ClipPtr DecodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        return Fail(error, "not a RIFF WAVE file");
    }
    int channels = 0, sampleRate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    // Chunks are walked with every length checked against what is left, so a damaged file can only
    // be refused, never read past its end.
    while (bytes.size() - at >= 8) {
        std::uint32_t size = ReadU32(bytes, at + 4);
        std::size_t body = at + 8;
        // Comparing with what is left, instead of adding size to body, cannot overflow. The loop
        // condition has already ensured that body is within the data.
        if (size > bytes.size() - body) return Fail(error, "chunk runs past the end of the file");
        if (TagIs(bytes, at, "fmt ")) {
            // The last basic field, the bit depth, occupies bytes 14 and 15.
            if (size < 16) return Fail(error, "format chunk too short");
            std::uint16_t format = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            std::uint32_t rate = ReadU32(bytes, body + 4);
            bits = ReadU16(bytes, body + 14);
            // WAVE_FORMAT_EXTENSIBLE names its real encoding in the first two bytes of a sub-format GUID.
            if (format == 0xFFFE && size >= 40) format = ReadU16(bytes, body + 24);
            if (format != 1) return Fail(error, "not PCM (format " + std::to_string(format) + ")");
            if (channels != 1 && channels != 2) return Fail(error, "only mono and stereo are supported");
            if (bits != 8 && bits != 16) return Fail(error, "only 8- and 16-bit samples are supported");
            if (rate == 0 || rate > 384000) return Fail(error, "implausible sample rate");
            sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            // Without a format, bits and channels are still 0 and the frame count below would
            // divide by zero.
            if (!haveFormat) return Fail(error, "data chunk before the format chunk");
            std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
            std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
            // Division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 2 frames. An empty chunk gives a clip with no frames, not an error.
            std::size_t frames = size / frameBytes;
            std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
            for (std::size_t i = 0; i < samples.size(); ++i) {
                std::size_t p = body + i * bytesPerSample;
                // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                samples[i] = bits == 16 ? static_cast<std::int16_t>(ReadU16(bytes, p))
                                        : static_cast<std::int16_t>((bytes[p] - 128) * 256);
            }
            return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
        }
        // Chunks are padded to an even length.
        std::size_t next = body + size + (size & 1U);
        // Keeps at within the data, so the unsigned subtraction in the loop condition cannot wrap.
        // A missing final padding byte simply ends the walk.
        if (next > bytes.size()) break;
        at = next;
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

ClipPtr LoadAudioClip(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log::Warning("audio: cannot open clip {}", path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string why;
    ClipPtr clip = DecodeWav(path.stem().string(), bytes, &why);
    if (!clip) log::Warning("audio: cannot read clip {}: {}", path.string(), why);
    return clip;
}

}  // namespace zk
