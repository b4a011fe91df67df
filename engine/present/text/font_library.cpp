/*
 * Looks up a font file for each face at construction and hands out SDL_ttf fonts that the library
 * owns until it is destroyed. Get opens a face the first time a size is asked for and keeps the
 * result in _open. An empty entry in _paths marks a face as unavailable, whether its file was not
 * found or failed to open.
 */
#include "engine/present/text/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace zk::text {

namespace {

// Returns the first match, or an empty path when no place has the file. The environment directory
// is checked without a family folder, and the last resort takes the first exact file name the walk
// meets. The error_code overloads report failures without throwing.
std::filesystem::path FindFont(const std::string& family, const std::string& file) {
    std::error_code error;
    if (const char* dir = std::getenv("ZIPKART_FONT_DIR"); dir != nullptr && *dir != '\0') {
        std::filesystem::path candidate = std::filesystem::path(dir) / file;
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    std::filesystem::path packaged = std::filesystem::path("/usr/share/fonts/truetype") / family / file;
    if (std::filesystem::exists(packaged, error)) {
        return packaged;
    }
    std::filesystem::path root = "/usr/share/fonts";
    if (std::filesystem::is_directory(root, error)) {
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) {
                break;
            }
            if (it->path().filename() == file) {
                return it->path();
            }
        }
    }
    return {};
}

}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log::Error("present: cannot start SDL_ttf: {}", TTF_GetError());
    } else {
        _ttfStarted = true;
    }
    _paths[FontFace::Regular] = FindFont("dejavu", "DejaVuSans.ttf");
    _paths[FontFace::Bold] = FindFont("dejavu", "DejaVuSans-Bold.ttf");
    _paths[FontFace::Emoji] = FindFont("noto", "NotoColorEmoji.ttf");
    for (const auto& [face, path] : _paths) {
        if (path.empty()) {
            log::Warning("present: font {} not found (install fonts-dejavu-core and fonts-noto-color-emoji)",
                         face == FontFace::Emoji ? "NotoColorEmoji.ttf" : "DejaVuSans");
        }
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed before TTF_Quit shuts SDL_ttf down. Failed opens are stored as null
    // and skipped here.
    for (auto& [key, font] : _open) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (_ttfStarted) {
        TTF_Quit();
    }
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    if (!_ttfStarted || _paths[face].empty()) {
        return nullptr;
    }
    // The emoji font is a bitmap font with a single strike: one open font serves every size.
    int size = face == FontFace::Emoji ? 0 : std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(face, size);
    auto found = _open.find(key);
    if (found != _open.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(_paths[face].string().c_str(), face == FontFace::Emoji ? 109 : size);
    if (font == nullptr) {
        log::Error("present: cannot open {}: {}", _paths[face].string(), TTF_GetError());
        // Clearing the path makes the whole face unavailable: later calls return null at the top
        // for any size, and the error is not logged again.
        _paths[face].clear();
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    _open[key] = font;
    return font;
}

float FontLibrary::EmojiScale(int pixelSize) {
    TTF_Font* emoji = Get(FontFace::Emoji, pixelSize);
    TTF_Font* regular = Get(FontFace::Regular, pixelSize);
    if (emoji == nullptr) {
        return 1.0f;
    }
    // With a regular height of 28 and an emoji height of 128, the scale is 28 * 0.92 / 128, about
    // 0.2. The regular face sets the target for bold text too.
    float target = regular != nullptr ? static_cast<float>(TTF_FontHeight(regular)) : static_cast<float>(pixelSize);
    return target * 0.92f / static_cast<float>(std::max(1, TTF_FontHeight(emoji)));
}

}  // namespace zk::text
