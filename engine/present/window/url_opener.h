#pragma once
// Opens an outside link (a web page, the app store's page) with the desktop's own opener, in the
// player's browser or store app. Headless runs have no desktop to open it on: they only write the link
// to the log, where tests and operators see it.

#include <string>

namespace zk {

class PresentSystem;

// Logs "Open link: URL" and, with a window, hands `url` to the desktop (SDL_OpenURL: xdg-open on Linux,
// no shell involved). False when nothing could open it (headless, or the desktop refused).
bool OpenUrl(const PresentSystem& present, const std::string& url);

}  // namespace zk
