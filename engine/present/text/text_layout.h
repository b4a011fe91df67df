#pragma once
// Lays a UTF-8 text out in lines and runs at a pixel size: wrapping at spaces to a width, explicit
// line breaks, emoji taken from the emoji face, horizontal alignment. Sizes are pixels; the layout is
// what the text will look like when drawn, so its width is the rendered width.

#include <string>
#include <string_view>
#include <vector>

#include "engine/present/text/font_library.h"

namespace zk::text {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    int pixelSize = 24;
    bool bold = false;
    // Wrap at spaces to this width in pixels; 0 = no wrapping (explicit breaks only).
    float wrapWidth = 0;
    HorizontalAlign align = HorizontalAlign::Left;
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct TextRun {
    std::string text;
    FontFace face = FontFace::Regular;
    float x = 0;  // from the line's left edge
    float width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0;  // offset of the line within the block (alignment)
    float y = 0;  // top of the line from the top of the block
    float width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0;   // widest line: the rendered width
    float height = 0;  // all lines
    float lineHeight = 0;
    float ascent = 0;
};

TextBlock LayoutText(FontLibrary& fonts, std::string_view text, const TextStyle& style);

// Code points of a UTF-8 text (invalid bytes read as U+FFFD).
std::vector<char32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// Number of code points.
std::size_t Utf8Length(std::string_view text);
// The first `count` code points.
std::string Utf8Prefix(std::string_view text, std::size_t count);

}  // namespace zk::text
