/*
 * Turns window settings into one owned SDL window and works out whether the process can show one
 * at all. A VideoSession starts SDL's video and event subsystems and has to outlive the window,
 * because quitting video destroys what is still open. Open hands back a Window that owns its SDL
 * handle, or logs and gives null. Sizes are asked from SDL on each call, so a resize needs no
 * bookkeeping here.
 */
#include "engine/present/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"

namespace zk {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The lower bounds keep a zero or negative setting from reaching SDL: 0 × 0 asks for 160 × 90.
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(settings.width, 160), std::max(settings.height, 90), flags);
    if (window == nullptr) {
        log::Error("present: cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
    SDL_DestroyWindow(_window);
}

int Window::Width() const {
    int w = 0;
    SDL_GetWindowSize(_window, &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    SDL_GetWindowSize(_window, nullptr, &h);
    return h;
}

int Window::PixelWidth() const {
    int w = 0;
    SDL_GetWindowSizeInPixels(_window, &w, nullptr);
    return w;
}

int Window::PixelHeight() const {
    int h = 0;
    SDL_GetWindowSizeInPixels(_window, nullptr, &h);
    return h;
}

float Window::PixelDensity() const {
    int points = Width();
    // 2560 pixels over 1280 points gives 2; a width of 0 points gives 1 instead of a division by
    // zero.
    return points > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(points) : 1.0f;
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Warning("present: cannot change full screen: {}", SDL_GetError());
    }
}

bool Window::IsFullscreen() const {
    // The constant contains the SDL_WINDOW_FULLSCREEN bit as well, so either kind of full screen
    // counts.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

VideoSession::VideoSession() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Info("present: no display ({}); running headless", SDL_GetError());
        return;
    }
    _started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver != nullptr ? driver : "";
    // These drivers start without an error, so _started is already true and the destructor still
    // quits the subsystems although Ok() is false.
    _ok = name != "dummy" && name != "offscreen" && name != "evdev";
    if (!_ok) {
        log::Info("present: video driver '{}' shows no window; running headless", name);
    }
}

VideoSession::~VideoSession() {
    if (_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

}  // namespace zk
