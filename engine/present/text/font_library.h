#pragma once
// Fonts from Debian's font packages (fonts-dejavu-core for text, fonts-noto-color-emoji for emoji),
// opened through SDL2_ttf at the pixel sizes asked for and kept open.
//
// Lookup order for each face: $ZIPKART_FONT_DIR, then /usr/share/fonts/truetype/<family>/, then a
// search of /usr/share/fonts. A missing face is logged once; text then measures by an estimate and
// draws nothing, so the game still runs. Main thread only; one library per process is enough.

#include <filesystem>
#include <map>
#include <string>
#include <utility>

struct _TTF_Font;

namespace zk::text {

enum class FontFace { Regular, Bold, Emoji };

class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face at `pixelSize` (clamped to 4..512), or null when the face is unavailable. The emoji face
    // has one fixed bitmap size whatever `pixelSize` says; callers scale it (see EmojiScale).
    _TTF_Font* Get(FontFace face, int pixelSize);
    // Scale that brings the emoji face's bitmaps to the line height of text at `pixelSize`.
    float EmojiScale(int pixelSize);
    bool Has(FontFace face) const { return !_paths.at(face).empty(); }
    const std::filesystem::path& PathOf(FontFace face) const { return _paths.at(face); }

  private:
    bool _ttfStarted = false;
    std::map<FontFace, std::filesystem::path> _paths;
    std::map<std::pair<FontFace, int>, _TTF_Font*> _open;
};

}  // namespace zk::text
