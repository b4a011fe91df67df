/*
 * Breaks UTF-8 text into lines, and lines into runs that each use one font face, with positions in
 * pixels. LayoutText decodes the text to code points, gathers words and spaces into a line, and
 * has Measurer split and measure that line both when testing for a wrap and when finishing it.
 * Vertical positions and alignment come last, because alignment needs the widest line. The UTF-8
 * helpers work on code points, not on visible characters.
 */
#include "engine/present/text/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace zk::text {

namespace {

// Code points that modify or join the one before them: the zero-width joiner, variation selectors,
// skin tones, the enclosing keycap and tag characters. They have to stay in the same run as their
// base, or the font could not combine them into one glyph.
bool JoinsPrevious(char32_t c) {
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
           (c >= 0xE0020 && c <= 0xE007F);
}

// Ranges where the emoji face is preferred even if the text face has a glyph too.
bool LooksLikeEmoji(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x1F1E6 && c <= 0x1F1FF);
}

// Holds the fonts and scale for one layout. The font pointers are borrowed from the FontLibrary,
// which must outlive this object, and either may be null.
class Measurer {
  public:
    Measurer(FontLibrary& fonts, const TextStyle& style)
        : _main(fonts.Get(style.bold ? FontFace::Bold : FontFace::Regular, style.pixelSize)),
          _emoji(fonts.Get(FontFace::Emoji, style.pixelSize)),
          _emojiScale(fonts.EmojiScale(style.pixelSize)),
          _mainFace(style.bold ? FontFace::Bold : FontFace::Regular),
          _pixelSize(style.pixelSize) {}

    // Joining code points are settled first and simply follow their predecessor. After that the
    // emoji face is used only if it has the glyph, and either the code point is in an emoji range
    // or the text face lacks it. A code point that neither face has goes to the text face.
    FontFace FaceOf(char32_t c, FontFace previous) const {
        if (JoinsPrevious(c)) {
            return previous;
        }
        bool mainHas = _main != nullptr && TTF_GlyphIsProvided32(_main, c) != 0;
        if (_emoji != nullptr && (LooksLikeEmoji(c) || !mainHas) && TTF_GlyphIsProvided32(_emoji, c) != 0) {
            return FontFace::Emoji;
        }
        return _mainFace;
    }

    float Width(const std::string& text, FontFace face) const {
        if (text.empty()) {
            return 0;
        }
        int w = 0;
        int h = 0;
        if (face == FontFace::Emoji) {
            if (_emoji == nullptr || TTF_SizeUTF8(_emoji, text.c_str(), &w, &h) != 0) {
                return 0;
            }
            return static_cast<float>(w) * _emojiScale;
        }
        if (_main == nullptr || TTF_SizeUTF8(_main, text.c_str(), &w, &h) != 0) {
            // No font: an estimate keeps layouts (and tests of them) meaningful.
            return static_cast<float>(Utf8Length(text)) * static_cast<float>(_pixelSize) * 0.55f;
        }
        return static_cast<float>(w);
    }

    float LineHeight() const {
        // Without a font, a pixel size of 20 gives 23.4, rounded up to 24.
        return _main != nullptr ? static_cast<float>(TTF_FontLineSkip(_main)) : std::ceil(_pixelSize * 1.17f);
    }
    float Ascent() const {
        return _main != nullptr ? static_cast<float>(TTF_FontAscent(_main)) : std::ceil(_pixelSize * 0.93f);
    }

    // Runs of one face each, measured, laid from x = 0.
    std::vector<TextRun> Runs(const std::vector<char32_t>& codePoints) const {
        // A letter, a thumbs-up, a skin tone and another letter make three runs when the emoji
        // face has the thumbs-up, since the skin tone stays with it. Widths are taken over whole
        // runs, so kerning between neighbours counts.
        std::vector<TextRun> runs;
        FontFace previous = _mainFace;
        for (char32_t c : codePoints) {
            FontFace face = FaceOf(c, previous);
            if (runs.empty() || runs.back().face != face) {
                runs.push_back({{}, face, 0, 0});
            }
            AppendUtf8(runs.back().text, c);
            previous = face;
        }
        float x = 0;
        for (TextRun& run : runs) {
            run.x = x;
            run.width = Width(run.text, run.face);
            x += run.width;
        }
        return runs;
    }

  private:
    TTF_Font* _main;
    TTF_Font* _emoji;
    float _emojiScale;
    FontFace _mainFace;
    int _pixelSize;
};

float RunsWidth(const std::vector<TextRun>& runs) {
    // Runs are laid side by side from 0, so the right edge of the last one is the total width.
    return runs.empty() ? 0.0f : runs.back().x + runs.back().width;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the sequence length; 0 means the byte cannot
        // start one.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // For the bytes C3 A9 the length is 2 and the mask 0x1F leaves 3; adding the six low bits
        // of A9 gives 0xE9.
        char32_t c = length == 1 ? byte : byte & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the first byte is consumed, so the byte that broke the sequence is read afresh:
            // C3 41 becomes U+FFFD followed by 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC comes out as E2 82 AC: four bits in the first byte and six in each of the next
        // two.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Utf8Length(std::string_view text) {
    return DecodeUtf8(text).size();
}

// A count past the end returns the whole text. Invalid bytes come back as an encoded U+FFFD, so
// the result can be longer in bytes than the input it covers.
std::string Utf8Prefix(std::string_view text, std::size_t count) {
    std::string out;
    std::vector<char32_t> codePoints = DecodeUtf8(text);
    for (std::size_t i = 0; i < std::min(count, codePoints.size()); ++i) {
        AppendUtf8(out, codePoints[i]);
    }
    return out;
}

TextBlock LayoutText(FontLibrary& fonts, std::string_view text, const TextStyle& style) {
    Measurer measurer(fonts, style);
    TextBlock block;
    block.lineHeight = measurer.LineHeight();
    block.ascent = measurer.Ascent();
    float pitch = block.lineHeight * style.lineSpacing;

    // Trailing spaces are removed before measuring, so they do not widen the block or shift
    // centred and right-aligned lines. Clearing the line readies it for the next one.
    auto finishLine = [&](std::vector<char32_t>& line) {
        while (!line.empty() && line.back() == U' ') {
            line.pop_back();
        }
        TextLine out;
        out.runs = measurer.Runs(line);
        out.width = RunsWidth(out.runs);
        block.lines.push_back(std::move(out));
        line.clear();
    };

    std::vector<char32_t> all = DecodeUtf8(text);
    std::vector<char32_t> line;
    std::size_t i = 0;
    // Running one step past the last code point closes the final line. Empty text therefore gives
    // one empty line with a full line height, and text ending in a line break gives an empty last
    // line.
    while (i <= all.size()) {
        if (i == all.size() || all[i] == U'\n') {
            finishLine(line);
            ++i;
            if (i > all.size()) {
                break;
            }
            continue;
        }
        // Next token: a run of spaces or a word.
        std::size_t end = i;
        bool space = all[i] == U' ';
        while (end < all.size() && all[end] != U'\n' && (all[end] == U' ') == space) {
            ++end;
        }
        std::vector<char32_t> token(all.begin() + static_cast<std::ptrdiff_t>(i),
                                    all.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
        if (space) {
            // Spaces at the start of a line are dropped, both after a wrap and at the start of the
            // text.
            if (!line.empty()) {
                line.insert(line.end(), token.begin(), token.end());
            }
            continue;
        }
        // The joined line is measured again as a whole, since a word can extend the last run. With
        // 11 pixels per letter and a wrap width of 100, "hello big" (99) fits and "world" moves to
        // the next line. A word wider than the limit is not split: it gets a line of its own.
        if (style.wrapWidth > 0 && !line.empty()) {
            std::vector<char32_t> candidate = line;
            candidate.insert(candidate.end(), token.begin(), token.end());
            if (RunsWidth(measurer.Runs(candidate)) > style.wrapWidth) {
                finishLine(line);
            }
        }
        line.insert(line.end(), token.begin(), token.end());
    }

    float y = 0;
    for (TextLine& out : block.lines) {
        block.width = std::max(block.width, out.width);
        out.y = y;
        y += pitch;
    }
    // The last line adds its plain height, so line spacing leaves no gap below the block. Two
    // lines of height 24 at spacing 1.5 make 36 + 24 = 60.
    block.height = block.lines.empty() ? 0.0f : pitch * static_cast<float>(block.lines.size() - 1) + block.lineHeight;
    float boxWidth = block.width;  // lines align within the block; the widget places the block
    for (TextLine& out : block.lines) {
        switch (style.align) {
            case HorizontalAlign::Left:
                out.x = 0;
                break;
            case HorizontalAlign::Center:
                // In a block 99 wide, a line of 55 starts at x = 22.
                out.x = (boxWidth - out.width) / 2;
                break;
            case HorizontalAlign::Right:
                out.x = boxWidth - out.width;
                break;
        }
    }
    return block;
}

}  // namespace zk::text
