// The clips and music the build rendered into the game's audio folder are exactly the known-good renders
// (their hashes are kept in clip_hashes.txt), and each is a clip the game can play as intended: short
// mono clips, and per arena a minute and more of stereo music that loops without a click and is not one
// short loop repeated.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/present/audio/audio_clip.h"
#include "tools/audiogen/recipes.h"

namespace zk {
namespace {

// Compares the rendered audio folder with the list of recipes and with stored hashes, then loads
// the clips and measures them. The list from GameClips drives the tests, and IsMusic and
// seamlessLoop choose which limits apply to a clip. The hashes show that a render is unchanged;
// the measurements of peak, loop seam, stereo width and repetition show that it is usable, so they
// still mean something after the hashes have been renewed on purpose.
const std::filesystem::path AUDIO_DIR = ZIPKART_AUDIO_DIR;
const std::filesystem::path HASHES =
    std::filesystem::path(ZIPKART_SOURCE_DIR) / "tests" / "engine" / "present" / "audio" / "clip_hashes.txt";

// A file that cannot be opened gives an empty vector, so a missing clip shows up as a wrong hash
// or an unequal render in the caller.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads pairs of name and hash separated by white space. A missing file gives an empty map, and
// for a name listed twice the later hash wins.
std::map<std::string, std::string> KnownHashes() {
    std::map<std::string, std::string> hashes;
    std::ifstream file(HASHES);
    std::string name, hash;
    while (file >> name >> hash) hashes[name] = hash;
    return hashes;
}

std::string HexHash(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream out;
    out << std::hex;
    // The width holds only for the next value written, so it is set just before the hash. Leading
    // zeros are kept: 0xabc becomes 0000000000000abc, the form that must match the text in the
    // file.
    out.width(16);
    out.fill('0');
    out << audiogen::HashBytes(bytes);
    return out.str();
}

TEST(AudioAssets, TheBuildRenderedTheKnownGoodClips) {
    const std::map<std::string, std::string> known = KnownHashes();
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        SCOPED_TRACE(recipe.fileName);
        auto it = known.find(recipe.fileName);
        ASSERT_NE(it, known.end()) << "no known-good hash";
        EXPECT_EQ(HexHash(ReadFile(AUDIO_DIR / recipe.fileName)), it->second)
            << "a recipe or the synthesiser changed what it renders: listen to the new render, then "
               "`audiogen --out DIR --hashes > tests/engine/present/audio/clip_hashes.txt`";
    }
    // The loop has found a hash for each recipe, so a larger count here means the file has entries
    // left over.
    EXPECT_EQ(known.size(), audiogen::GameClips().size()) << "hashes of clips that no longer exist";
}

TEST(AudioAssets, ShortClipsRenderTheSameTwiceAndAsTheBuildDid) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        if (audiogen::IsMusic(recipe)) continue;  // a minute each: the hashes cover them
        SCOPED_TRACE(recipe.fileName);
        std::vector<std::uint8_t> first = audiogen::RenderWav(recipe);
        EXPECT_EQ(first, audiogen::RenderWav(recipe)) << "two renders differ";
        EXPECT_TRUE(first == ReadFile(AUDIO_DIR / recipe.fileName)) << "the build's render differs";
    }
}

TEST(AudioAssets, TheFolderHoldsExactlyTheGeneratedClips) {
    std::set<std::string> expected, found;
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) expected.emplace(recipe.fileName);
    for (const auto& entry : std::filesystem::directory_iterator(AUDIO_DIR)) {
        // Files of other kinds may lie in the folder; only the .wav names are compared. Comparing
        // sets catches both a missing clip and a stale one.
        if (entry.path().extension() == ".wav") found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, expected);
}

TEST(AudioAssets, EveryClipHasItsShapeAndIsAudibleAndUnclipped) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        SCOPED_TRACE(recipe.fileName);
        ClipPtr clip = LoadAudioClip(AUDIO_DIR / recipe.fileName);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->SampleRate(), 44100);
        if (audiogen::IsMusic(recipe)) {
            EXPECT_EQ(clip->Channels(), 2);
            EXPECT_GE(clip->Length(), 60.0);
            EXPECT_LE(clip->Length(), 150.0);
        } else {
            EXPECT_EQ(clip->Channels(), 1);
            EXPECT_GT(clip->Length(), 0.03);
            EXPECT_LE(clip->Length(), 8.0);
        }
        int peak = 0;
        // Widened to int before abs, because the lowest sample, -32768, has no positive
        // counterpart in 16 bits.
        for (std::int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 2) << "too quiet";
        // A peak of 32767 or 32768 means a sample reached the end of the range, where clipping
        // flattens the wave. With the line above, the peak must lie between 16384 and 32766.
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

TEST(AudioAssets, LoopsRunFromTheirEndIntoTheirStartWithoutAClick) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        if (!recipe.seamlessLoop) continue;
        SCOPED_TRACE(recipe.fileName);
        ClipPtr clip = LoadAudioClip(AUDIO_DIR / recipe.fileName);
        ASSERT_TRUE(clip);
        const auto& s = clip->Samples();
        const std::size_t channels = static_cast<std::size_t>(clip->Channels());
        const std::size_t frames = s.size() / channels;
        // Samples are interleaved by channel, so a frame starts at frame * channels. The modulo
        // wraps past the end: frame number frames is frame 0 again, as when the loop plays on.
        auto at = [&](std::size_t frame, std::size_t c) {
            return static_cast<int>(s[(frame % frames) * channels + c]);
        };
        for (std::size_t c = 0; c < channels; ++c) {
            // The step across the seam must look like the steps around it: a cut waveform jumps by far
            // more than its neighbourhood does, a continuous one does not.
            int nearby = 0;
            // Takes the largest step among the first 32 and the last 32 of the channel. The seam
            // itself is left out, otherwise a click would raise its own limit.
            for (std::size_t i = 1; i <= 32; ++i) {
                nearby = std::max(nearby, std::abs(at(i, c) - at(i - 1, c)));
                nearby = std::max(nearby, std::abs(at(frames - i, c) - at(frames - i - 1, c)));
            }
            // If the largest step nearby is 100, the seam may jump by 208. The 8 leaves some room
            // where the sound is almost silent and nearby is close to 0.
            EXPECT_LE(std::abs(at(0, c) - at(frames - 1, c)), 2 * nearby + 8) << "channel " << c;
        }
    }
}

// Per 4-second window, the loudness of the left and right channels and of their difference.
struct Window {
    // Root mean squares in sample units. side is 0 when both channels are identical and grows as
    // they differ.
    double left, right, side;
};

// Needs a stereo clip, since it reads samples in pairs. At 44100 Hz a window is 176400 frames, and
// a last part shorter than that is dropped: a clip of 90 seconds gives 22 windows and leaves out 2
// seconds.
std::vector<Window> Windows(const AudioClip& clip) {
    const auto& s = clip.Samples();
    const std::size_t size = static_cast<std::size_t>(clip.SampleRate()) * 4;
    std::vector<Window> windows;
    for (std::size_t start = 0; start + size <= clip.FrameCount(); start += size) {
        double l = 0, r = 0, d = 0;
        for (std::size_t i = start; i < start + size; ++i) {
            double a = s[2 * i], b = s[2 * i + 1];
            l += a * a;
            r += b * b;
            d += (a - b) * (a - b);
        }
        windows.push_back({std::sqrt(l / size), std::sqrt(r / size), std::sqrt(d / size)});
    }
    return windows;
}

TEST(AudioAssets, MusicIsStereoAndChangesOverThePiece) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        if (!audiogen::IsMusic(recipe)) continue;
        SCOPED_TRACE(recipe.fileName);
        ClipPtr clip = LoadAudioClip(AUDIO_DIR / recipe.fileName);
        ASSERT_TRUE(clip);
        std::vector<Window> windows = Windows(*clip);
        // quietest starts far above what two channels of 16-bit samples can add up to (65536), so
        // the first window replaces it.
        double side = 0, mid = 0, quietest = 1e9, loudest = 0;
        for (const Window& w : windows) {
            side += w.side;
            mid += w.left + w.right;
            quietest = std::min(quietest, w.left + w.right);
            loudest = std::max(loudest, w.left + w.right);
        }
        // Equal channels give 0. Two unrelated channels of the same loudness L give a side of
        // about 1.41 L against a mid of 2 L, so about 0.7.
        EXPECT_GT(side / mid, 0.1) << "left and right are (nearly) the same: not stereo";
        EXPECT_LT(quietest, 0.8 * loudest) << "no quieter section: the same texture all through";
        // The old music was an 8-second loop; a piece must not repeat itself whole at any short period.
        const auto& s = clip->Samples();
        for (double period : {2.0, 4.0, 8.0, 16.0}) {
            // Counted in samples, not frames, hence the factor 2: at 44100 Hz a period of 2
            // seconds is 176400 samples. The shift stays even, so left is compared with left and
            // right with right.
            const auto shift = static_cast<std::size_t>(period * clip->SampleRate()) * 2;
            double diff = 0, level = 0;
            // Looks at every 97th sample to save time. The step is odd, so it falls on the left
            // and right channels in turn.
            for (std::size_t i = 0; i + shift < s.size(); i += 97) {
                diff += std::abs(s[i] - s[i + shift]);
                level += std::abs(s[i]);
            }
            // An exact repeat makes diff 0 and the ratio 0. Dividing by the level keeps the limit
            // the same for quiet and loud pieces.
            EXPECT_GT(diff / level, 0.5) << "repeats every " << period << " s";
        }
    }
}

}  // namespace
}  // namespace zk
