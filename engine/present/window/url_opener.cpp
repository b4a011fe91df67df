/*
 * Logs the link first, then passes it to SDL in window mode only; true means the request was
 * accepted, not that a page opened.
 */
#include "engine/present/window/url_opener.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/present/present_system.h"

namespace zk {

bool OpenUrl(const PresentSystem& present, const std::string& url) {
    log::Info("Open link: {}", url);
    if (present.Mode() != PresentMode::Window) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::Warning("Open link failed: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace zk
