// The committed clips in assets/audio/ are exactly what the synthesiser renders today, and each is a
// clip the game can play as intended.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "engine/present/audio/audio_clip.h"
#include "tools/audiogen/recipes.h"

namespace zk {
namespace {

// The path starts at the source directory given to the build and not at the working directory, so
// the tests read the committed clips themselves.
const std::filesystem::path AUDIO_DIR = std::filesystem::path(ZIPKART_SOURCE_DIR) / "assets" / "audio";

// A file that cannot be opened gives an empty vector and no error, so a missing clip shows up as a
// mismatch in the comparison that uses it.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AudioAssets, RenderingIsDeterministicAndMatchesTheCommittedFiles) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        SCOPED_TRACE(std::string(recipe.fileName));
        std::vector<std::uint8_t> first = audiogen::RenderWav(recipe);
        // Rendering the same recipe twice in one process also catches state carried over from one
        // render to the next.
        EXPECT_EQ(first, audiogen::RenderWav(recipe)) << "two renders differ";
        // Comparing inside EXPECT_TRUE makes a mismatch print just the message below, where
        // EXPECT_EQ would print the contents of both vectors.
        EXPECT_TRUE(first == ReadFile(AUDIO_DIR / recipe.fileName))
            << "assets/audio is stale: run `audiogen --out assets/audio` and commit the result";
    }
}

TEST(AudioAssets, TheFolderHoldsExactlyTheGeneratedClips) {
    std::set<std::string> expected, found;
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) expected.emplace(recipe.fileName);
    for (const auto& entry : std::filesystem::directory_iterator(AUDIO_DIR)) {
        if (entry.path().extension() == ".wav") found.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches both directions: a recipe whose clip was not committed, and a
    // leftover .wav that no recipe produces.
    EXPECT_EQ(found, expected);
}

TEST(AudioAssets, EveryClipIsSmallMonoAudibleAndUnclipped) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        SCOPED_TRACE(std::string(recipe.fileName));
        ClipPtr clip = LoadAudioClip(AUDIO_DIR / recipe.fileName);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), audiogen::SAMPLE_RATE);
        EXPECT_GT(clip->Length(), 0.03);
        EXPECT_LE(clip->Length(), 8.0);
        int peak = 0;
        // Widening to int first matters for -32768, whose absolute value does not fit in 16 bits.
        // It gives 32768, which the clipping check below then rejects.
        for (std::int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // With the next check this allows peaks from 16384 to 32766, so the loudest sample lies
        // above half scale but never reaches full scale.
        EXPECT_GT(peak, 32767 / 2) << "too quiet";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

TEST(AudioAssets, LoopsRunFromTheirEndIntoTheirStartWithoutAClick) {
    for (const audiogen::ClipRecipe& recipe : audiogen::GameClips()) {
        if (!recipe.seamlessLoop) continue;
        SCOPED_TRACE(std::string(recipe.fileName));
        ClipPtr clip = LoadAudioClip(AUDIO_DIR / recipe.fileName);
        ASSERT_TRUE(clip);
        const auto& s = clip->Samples();
        // The step across the seam must look like an ordinary step inside the clip: well below the
        // typical loud steps (a cut waveform jumps by thousands).
        std::vector<int> steps;
        // Neighbouring samples are successive moments only because the clips are mono, which the
        // test above checks. In a stereo clip this would compare left with right.
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // nth_element puts only the middle value in its sorted place, which is all the median
        // needs. For steps 5, 1, 9, 3 index 2 receives 5, the upper of the two middle values.
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        int median = steps[steps.size() / 2];
        EXPECT_LE(std::abs(s.front() - s.back()), median);
    }
}

}  // namespace
}  // namespace zk
