// Text layout through SDL2_ttf with the packaged fonts: widths, wrapping, alignment, emoji runs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/present/gfx/null_renderer.h"
#include "engine/present/text/text_cache.h"
#include "engine/present/text/text_layout.h"

namespace zk::text {
namespace {

// Lays out strings with the real fonts and checks the resulting lines and runs, then tests the
// UTF-8 helpers and the cache of rendered text. Widths depend on the font, so the layout tests
// mostly compare measurements with each other or allow a margin instead of fixing exact numbers. A
// layout is a block of lines, each line holding runs that use a single font face. The cache turns
// such a block into a texture and ages its entries by frames.
class TextLayoutTest : public ::testing::Test {
  protected:
    FontLibrary fonts;
};

// The layout tests below measure with these faces, so look here first when several of them fail
// together.
TEST_F(TextLayoutTest, PackagedFontsAreFound) {
    EXPECT_TRUE(fonts.Has(FontFace::Regular));
    EXPECT_TRUE(fonts.Has(FontFace::Bold));
    EXPECT_TRUE(fonts.Has(FontFace::Emoji));
}

TEST_F(TextLayoutTest, WidthGrowsWithTextAndSize) {
    TextStyle small;
    small.pixelSize = 20;
    TextStyle large = small;
    large.pixelSize = 40;
    float shortWidth = LayoutText(fonts, "Zip", small).width;
    float longWidth = LayoutText(fonts, "Zipkart", small).width;
    float largeWidth = LayoutText(fonts, "Zipkart", large).width;
    EXPECT_GT(shortWidth, 1);
    EXPECT_GT(longWidth, shortWidth);
    // Twice the pixel size should give about twice the width. The margin leaves room for glyph
    // metrics that do not scale exactly.
    EXPECT_NEAR(largeWidth / longWidth, 2.0f, 0.2f);
    EXPECT_EQ(LayoutText(fonts, "", small).width, 0);
    // Empty text still yields one line of zero width, so a caller can read the first line without
    // a check.
    EXPECT_EQ(LayoutText(fonts, "", small).lines.size(), 1u);
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndKeepsExplicitBreaks) {
    TextStyle style;
    style.pixelSize = 20;
    style.wrapWidth = 120;
    TextBlock block = LayoutText(fonts, "one two three four five six seven", style);
    EXPECT_GT(block.lines.size(), 1u);
    for (const TextLine& line : block.lines) {
        // This bound holds because each of these words fits into 120 pixels by itself. A longer
        // word would be allowed to stick out, as the last case here shows.
        EXPECT_LE(line.width, 120.0f);
        // Has to be an ASSERT, since front() and back() below are undefined on an empty run list.
        // The space at which a line wraps belongs to neither line.
        ASSERT_FALSE(line.runs.empty());
        EXPECT_NE(line.runs.front().text.front(), ' ');
        EXPECT_NE(line.runs.back().text.back(), ' ');
    }
    EXPECT_NEAR(block.height, block.lineHeight * static_cast<float>(block.lines.size()), block.lineHeight);

    // A wrap width of 0 turns wrapping off, leaving the explicit breaks: "a", "b", an empty line
    // and "c" make four lines.
    style.wrapWidth = 0;
    TextBlock broken = LayoutText(fonts, "a\nb\n\nc", style);
    EXPECT_EQ(broken.lines.size(), 4u);
    // A single word wider than the wrap width stays whole on its own line.
    style.wrapWidth = 10;
    EXPECT_EQ(LayoutText(fonts, "unbreakable", style).lines.size(), 1u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesWithinTheWidestLine) {
    TextStyle style;
    style.pixelSize = 20;
    for (auto [align, factor] : {std::pair{HorizontalAlign::Left, 0.0f}, std::pair{HorizontalAlign::Center, 0.5f},
                                 std::pair{HorizontalAlign::Right, 1.0f}}) {
        style.align = align;
        TextBlock block = LayoutText(fonts, "wide line here\nnarrow", style);
        ASSERT_EQ(block.lines.size(), 2u);
        // The widest line sets the block width and has no spare room, so it starts at 0 under each
        // alignment.
        EXPECT_FLOAT_EQ(block.lines[0].x, 0.0f);
        EXPECT_NEAR(block.lines[1].x, (block.width - block.lines[1].width) * factor, 0.01f);
    }
}

TEST_F(TextLayoutTest, EmojiComeFromTheEmojiFaceAndTakeRoom) {
    TextStyle style;
    style.pixelSize = 24;
    TextBlock block = LayoutText(fonts, "Gold 🏆 x", style);
    ASSERT_EQ(block.lines.size(), 1u);
    const auto& runs = block.lines[0].runs;
    // The split is "Gold ", the emoji and " x". The spaces stay with the regular face, which is
    // why the middle run's text is the emoji alone.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, FontFace::Regular);
    EXPECT_EQ(runs[1].face, FontFace::Emoji);
    EXPECT_EQ(runs[1].text, "🏆");
    EXPECT_NEAR(runs[1].width, 24, 10);  // about one em
    EXPECT_EQ(runs[2].face, FontFace::Regular);
    // A variation selector stays with its emoji.
    TextBlock joined = LayoutText(fonts, "❤️", style);
    EXPECT_EQ(joined.lines[0].runs.size(), 1u);
}

TEST(Utf8, DecodesEncodesAndCutsByCodePoint) {
    std::string text = "añ🏆";
    // The text has 1 + 2 + 4 = 7 bytes but three code points. Cutting by bytes could split a
    // character.
    EXPECT_EQ(Utf8Length(text), 3u);
    EXPECT_EQ(Utf8Prefix(text, 2), "añ");
    // A count beyond the end returns the whole text.
    EXPECT_EQ(Utf8Prefix(text, 9), text);
    std::string encoded;
    for (char32_t c : DecodeUtf8(text)) {
        AppendUtf8(encoded, c);
    }
    EXPECT_EQ(encoded, text);
    // 0xFF can't occur in valid UTF-8, and 0xE2 opens a three-byte sequence that has just two
    // bytes in the next case. Both decode to the replacement character instead of being dropped.
    EXPECT_EQ(DecodeUtf8("\xff")[0], U'\xFFFD');
    EXPECT_EQ(DecodeUtf8("\xe2\x82")[0], U'\xFFFD');  // cut short
}

TEST(TextCache, KeepsEntriesWhileUsedAndDropsStaleOnes) {
    gfx::NullRenderer renderer;
    FontLibrary fonts;
    TextCache cache(renderer, fonts);
    TextStyle style;
    const RenderedText& first = cache.Get("Hello", style, {255, 255, 255, 255});
    ASSERT_NE(first.texture, nullptr);
    // The width is rounded up to whole pixels so that the last column of a fractional width is not
    // cut off.
    EXPECT_EQ(first.texture->Width(), static_cast<int>(std::ceil(first.block.width)));
    cache.Get("Hello", style, {255, 255, 255, 255});
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get("Hello", style, {255, 0, 0, 255});  // another colour is another picture
    EXPECT_EQ(cache.Size(), 2u);
    // Runs KEEP_FRAMES + 2 frames and asks for the white text in each of them. The red entry is
    // not asked for again and passes its age limit, so one entry remains.
    for (int frame = 0; frame <= TextCache::KEEP_FRAMES + 1; ++frame) {
        cache.Get("Hello", style, {255, 255, 255, 255});
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Size(), 1u);
}

}  // namespace
}  // namespace zk::text
