/*
 * Turns styled text into textures and reuses them from frame to frame. Get builds a key from
 * everything that changes the picture and calls Render only on a miss; Render lays the text out,
 * draws its runs onto one SDL surface and uploads the pixels. Each Get stamps the entry with the
 * current frame number, which EndFrame advances before dropping stale entries, so EndFrame belongs
 * once at the end of each frame.
 */
#include "engine/present/text/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/log.h"

namespace zk::text {

namespace {

// Every style field that affects layout or drawing has to be in the key, or two different looks
// would share one texture. Alpha is left out because the texture is always rendered opaque. The
// control character separates the text from the style, so text ending in digits does not run into
// the pixel size.
std::string KeyOf(const std::string& text, const TextStyle& style, gfx::Rgba8 color) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(style.pixelSize) + (style.bold ? "b" : "r") + std::to_string(style.wrapWidth) + ":" +
           std::to_string(static_cast<int>(style.align)) + ":" + std::to_string(style.lineSpacing) + ":" +
           std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
    return key;
}

// Copies `source` into `target` at (x, y) without blending (runs never overlap).
void CopyInto(SDL_Surface* source, SDL_Surface* target, int x, int y) {
    // Copies alpha as it is. With blending on, the soft edges of emoji would mix with the text
    // colour that fills the block.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect place{x, y, source->w, source->h};
    SDL_BlitSurface(source, nullptr, target, &place);
}

}  // namespace

// The reference stays valid while other entries are added, since unordered_map does not move its
// elements, but only until EndFrame drops this entry. Callers should ask again each frame, which
// also keeps the entry alive.
const RenderedText& TextCache::Get(const std::string& text, const TextStyle& style, gfx::Rgba8 color) {
    std::string key = KeyOf(text, style, color);
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        found = _entries.emplace(key, Entry{Render(text, style, color), _frame}).first;
    }
    found->second.lastUsed = _frame;
    return found->second.rendered;
}

void TextCache::EndFrame() {
    ++_frame;
    // An entry last used in frame 0 survives while the counter is at 120 and goes when it reaches
    // 121. lastUsed is never ahead of _frame, so the unsigned subtraction cannot wrap.
    std::erase_if(_entries, [&](const auto& item) { return _frame - item.second.lastUsed > KEEP_FRAMES; });
}

RenderedText TextCache::Render(const std::string& text, const TextStyle& style, gfx::Rgba8 color) {
    RenderedText out;
    out.block = LayoutText(_fonts, text, style);
    // Rounded up so that a fractional width or height does not cut off the last column or row.
    int width = static_cast<int>(std::ceil(out.block.width));
    int height = static_cast<int>(std::ceil(out.block.height));
    if (width <= 0 || height <= 0 || !_renderer.DrawsPixels()) {
        // Headless: the layout (and so the rendered width) is all anyone needs.
        if (width > 0 && height > 0) {
            out.texture = _renderer.CreateTexture(width, height, {});
        }
        return out;
    }
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (block == nullptr) {
        log::Error("present: cannot make a text surface: {}", SDL_GetError());
        return out;
    }
    // Empty pixels carry the text's colour at zero alpha, so a filtered glyph edge fades towards
    // that colour and not towards black.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, color.r, color.g, color.b, 0));
    SDL_Color ink{color.r, color.g, color.b, 255};
    FontFace mainFace = style.bold ? FontFace::Bold : FontFace::Regular;
    TTF_Font* main = _fonts.Get(mainFace, style.pixelSize);
    TTF_Font* emoji = _fonts.Get(FontFace::Emoji, style.pixelSize);
    float emojiScale = _fonts.EmojiScale(style.pixelSize);
    for (const TextLine& line : out.block.lines) {
        for (const TextRun& run : line.runs) {
            // Run positions are relative to their line, so the line's alignment offset is added
            // before rounding. A run that cannot be rendered is skipped and leaves its space
            // blank; the other runs keep their places.
            int x = static_cast<int>(std::lround(line.x + run.x));
            int y = static_cast<int>(std::lround(line.y));
            if (run.face != FontFace::Emoji) {
                if (main == nullptr) {
                    continue;
                }
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(main, run.text.c_str(), ink);
                if (glyphs == nullptr) {
                    continue;
                }
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(glyphs);
                if (converted != nullptr) {
                    CopyInto(converted, block, x, y);
                    SDL_FreeSurface(converted);
                }
                continue;
            }
            if (emoji == nullptr) {
                continue;
            }
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(emoji, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (glyphs == nullptr) {
                continue;
            }
            // The stretch below needs source and target in the same 32-bit format, and the block
            // uses this format too.
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(glyphs);
            if (converted == nullptr) {
                continue;
            }
            // At least one pixel each way, so a tiny scale cannot ask for an empty surface.
            int scaledWidth = std::max(1, static_cast<int>(std::lround(converted->w * emojiScale)));
            int scaledHeight = std::max(1, static_cast<int>(std::lround(converted->h * emojiScale)));
            SDL_Surface* scaled =
                SDL_CreateRGBSurfaceWithFormat(0, scaledWidth, scaledHeight, 32, SDL_PIXELFORMAT_RGBA32);
            if (scaled != nullptr && SDL_SoftStretchLinear(converted, nullptr, scaled, nullptr) == 0) {
                // Emoji sit on the text's line, centred in its height.
                int lineHeight = static_cast<int>(out.block.lineHeight);
                CopyInto(scaled, block, x, y + (lineHeight - scaledHeight) / 2);
            }
            if (scaled != nullptr) {
                SDL_FreeSurface(scaled);
            }
            SDL_FreeSurface(converted);
        }
    }
    SDL_LockSurface(block);
    // The surface's pitch may be larger than width * 4, so rows are copied one by one into a
    // tightly packed buffer. For a width of 3, each row contributes 12 bytes and any padding is
    // left behind.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const auto* source = static_cast<const std::uint8_t*>(block->pixels) + row * block->pitch;
        std::copy(source, source + width * 4, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    }
    SDL_UnlockSurface(block);
    SDL_FreeSurface(block);
    out.texture = _renderer.CreateTexture(width, height, pixels);
    return out;
}

}  // namespace zk::text
