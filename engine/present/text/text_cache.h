#pragma once
// Text drawn to textures through SDL2_ttf and kept while in use. Text is rendered in its colour
// (opaque); alpha is applied when drawing, so fades do not re-render. Entries unused for a while are
// dropped at EndFrame().

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/present/gfx/renderer.h"
#include "engine/present/text/font_library.h"
#include "engine/present/text/text_layout.h"

namespace zk::text {

struct RenderedText {
    gfx::TexturePtr texture;  // null for empty text or when no font is available
    TextBlock block;          // layout in pixels
};

class TextCache {
  public:
    // Frames an entry may go unused before it is dropped.
    static constexpr int KEEP_FRAMES = 120;

    TextCache(gfx::Renderer& renderer, FontLibrary& fonts) : _renderer(renderer), _fonts(fonts) {}

    const RenderedText& Get(const std::string& text, const TextStyle& style, gfx::Rgba8 color);
    void EndFrame();
    std::size_t Size() const { return _entries.size(); }
    FontLibrary& Fonts() { return _fonts; }

  private:
    struct Entry {
        RenderedText rendered;
        std::uint64_t lastUsed = 0;
    };
    RenderedText Render(const std::string& text, const TextStyle& style, gfx::Rgba8 color);

    gfx::Renderer& _renderer;
    FontLibrary& _fonts;
    std::unordered_map<std::string, Entry> _entries;
    std::uint64_t _frame = 0;
};

}  // namespace zk::text
