// WAV decoding and the clip library.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/present/audio/audio_clip.h"
#include "engine/present/audio/clip_library.h"

namespace zk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as WAV requires, and drops bits above the sixteenth: 0xFFFE becomes
// FE FF.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first to keep the whole number little-endian: 0x00012345 becomes 45 23 01 00.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four bytes and no terminator, so shorter names must be padded by the caller, as
// in "fmt " with its trailing space.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A WAV image; `extraChunk` puts an odd-sized chunk before the data (padding must be honoured).
Bytes Wav(unsigned format, unsigned channels, unsigned bits, std::uint32_t rate, const Bytes& data,
          bool extraChunk = false) {
    // Everything after the RIFF size field is collected here first, because that field must hold
    // the length of what follows it.
    Bytes body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, format);
    Put16(body, channels);
    Put32(body, rate);
    // Bytes per second, multiplied out before the division: 22050 Hz, one channel and 16 bits give
    // 44100. The next field is the size of one frame, here 2 bytes.
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    if (extraChunk) {
        PutTag(body, "LIST");
        // The size says 3 although four bytes follow, since the padding byte is not counted. A
        // reader that advanced by 3 would start the next tag one byte early and miss the data
        // chunk.
        Put32(body, 3);
        body.insert(body.end(), {1, 2, 3, 0});
    }
    PutTag(body, "data");
    // No padding byte is added after odd-sized data, so the three-byte clip in the eight-bit test
    // also requires the decoder to accept a last chunk without one.
    Put32(body, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(DecodeWav, ReadsSixteenBitMonoAndStereo) {
    // The byte pairs cover a small value and both extremes: 01 00 is 1, FF 7F is 32767 and 00 80
    // is -32768. The null last argument shows that a caller need not ask for a reason.
    ClipPtr mono = DecodeWav("m", Wav(1, 1, 16, 22050, {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80}), nullptr);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->Samples(), (std::vector<std::int16_t>{1, 32767, -32768}));
    EXPECT_EQ(mono->SampleRate(), 22050);
    EXPECT_NEAR(mono->Length(), 3.0 / 22050, 1e-12);

    // Eight bytes at two channels of two bytes make two frames, and two frames at 100 Hz last 0.02
    // s. Counting samples instead of frames would double both figures.
    ClipPtr stereo = DecodeWav("s", Wav(1, 2, 16, 100, {1, 0, 2, 0, 3, 0, 4, 0}, true));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->FrameCount(), 2u);
    EXPECT_DOUBLE_EQ(stereo->Length(), 0.02);
}

TEST(DecodeWav, ReadsExtensiblePcmAndRefusesExtensibleFloat) {
    // WAVE_FORMAT_EXTENSIBLE, as some recorders write even for 16-bit mono: a 40-byte format chunk whose
    // sub-format GUID starts with the real encoding.
    auto extensible = [](unsigned subFormat) {
        Bytes b;
        PutTag(b, "RIFF");
        // The size adds up the parts after this field: 4 for the WAVE tag, 8 + 40 for the format
        // chunk and 8 + 4 for the data chunk.
        Put32(b, 4 + 8 + 40 + 8 + 4);
        PutTag(b, "WAVE");
        PutTag(b, "fmt ");
        Put32(b, 40);
        Put16(b, 0xFFFE);
        Put16(b, 1);
        Put32(b, 8000);
        Put32(b, 16000);
        Put16(b, 2);
        Put16(b, 16);
        Put16(b, 22);  // extension size
        Put16(b, 16);  // valid bits
        Put32(b, 4);   // channel mask
        Put16(b, subFormat);
        // Fills the sub-format up to its 16 bytes. The two bytes before it are the only part that
        // differs between the accepted and the refused file.
        for (int i = 0; i < 14; ++i) b.push_back(0);
        PutTag(b, "data");
        Put32(b, 4);
        b.insert(b.end(), {0x10, 0x00, 0x20, 0x00});
        return b;
    };
    ClipPtr clip = DecodeWav("x", extensible(1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{16, 32}));
    // Sub-format 3 is floating point. The bit depth and everything else still describe 16-bit
    // samples, so the refusal has to come from reading the sub-format.
    EXPECT_FALSE(DecodeWav("x", extensible(3)));
}

TEST(DecodeWav, WidensEightBitSamples) {
    ClipPtr clip = DecodeWav("e", Wav(1, 1, 8, 8000, {128, 255, 0}));
    ASSERT_TRUE(clip);
    // Eight-bit WAV samples are unsigned with silence at 128, so each becomes (value - 128) * 256:
    // 128 gives 0, 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(DecodeWav, RefusesWhatItCannotPlayWithAReason) {
    Bytes good = Wav(1, 1, 16, 8000, {0, 0, 1, 0});
    // The header still promises four data bytes but only one is left, so a decoder that trusts the
    // size would read past the end.
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes dataBeforeFormat;
    PutTag(dataBeforeFormat, "RIFF");
    // 12 is the true size, 4 for the WAVE tag and 8 for the empty data chunk's header, which
    // leaves the absent format chunk as the reason to refuse.
    Put32(dataBeforeFormat, 12);
    PutTag(dataBeforeFormat, "WAVE");
    PutTag(dataBeforeFormat, "data");
    Put32(dataBeforeFormat, 0);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The inputs are otherwise well formed where possible, so each reaches the check it names. For
    // example, 12 bytes are exactly one frame of six 16-bit channels, and 64 bytes of 'x' are long
    // enough for a header but carry the wrong tag.
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", Bytes(64, 'x')},
        {"float samples", Wav(3, 1, 32, 8000, {0, 0, 0, 0})},
        {"six channels", Wav(1, 6, 16, 8000, Bytes(12, 0))},
        {"24-bit", Wav(1, 1, 24, 8000, Bytes(6, 0))},
        {"zero rate", Wav(1, 1, 16, 0, {0, 0})},
        {"data chunk longer than the file", truncated},
        {"data before format", dataBeforeFormat},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for this one.
        std::string why;
        EXPECT_FALSE(DecodeWav("x", c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// Gives each test a folder of its own on disk, holding a good clip and a broken one, with a
// further good clip just outside it.
class ClipLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zk_clips_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creates the folder as well as "sub", which must exist for "sub/../../outside.wav" to
        // lead to a real file on systems that resolve each part of a path.
        std::filesystem::create_directories(folder / "sub");
        Write(folder / "beep.wav", Wav(1, 1, 16, 8000, {0, 0, 1, 0}));
        Write(folder / "broken.wav", Bytes(10, 'x'));
        // A valid clip that really exists outside the folder, so a null result for it means the
        // name was refused and not that the file was missing or unreadable.
        Write(folder.parent_path() / "outside.wav", Wav(1, 1, 16, 8000, {0, 0}));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    static void Write(const std::filesystem::path& path, const Bytes& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a library looks for them.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path folder;
};

TEST_F(ClipLibraryTest, LoadsOnceAndNamesClipsAfterTheirFile) {
    ClipLibrary library(folder);
    ClipPtr first = library.Get("beep.wav");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "beep");
    // With the file gone, the later requests can succeed only from memory. Both must return the
    // same pointer, so "beep" and "beep.wav" share one entry.
    std::filesystem::remove(folder / "beep.wav");
    EXPECT_EQ(library.Get("beep.wav"), first) << "served from memory after the first load";
    EXPECT_EQ(library.Get("beep"), first) << "a bare name means its .wav";
}

TEST_F(ClipLibraryTest, MissingBrokenAndEscapingNamesGiveNull) {
    ClipLibrary library(folder);
    for (const char* name : {"missing.wav", "broken.wav", "../outside.wav", "sub/../../outside.wav", ""}) {
        EXPECT_FALSE(library.Get(name)) << name;
    }
    // Joining a folder with an absolute path in std::filesystem discards the folder, so a plain
    // join would open this file. The name has to be checked as well.
    EXPECT_FALSE(library.Get((folder.parent_path() / "outside.wav").string())) << "absolute paths are refused";
}

}  // namespace
}  // namespace zk
