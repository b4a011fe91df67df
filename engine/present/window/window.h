#pragma once
// The game's desktop window: 1280 × 720 by default, resizable, full-screen toggle, high-DPI aware.
// Sizes come in two units: points (what the window manager and mouse events use) and pixels (what
// is drawn; larger on high-DPI screens). Main thread only.

#include <memory>
#include <string>

struct SDL_Window;

namespace zk {

struct WindowSettings {
    std::string title = "Zipkart";
    int width = 1280;  // points
    int height = 720;  // points
    bool fullscreen = false;
};

class Window {
  public:
    // Opens the window; null (and logged) when there is no display. SDL's video must be started
    // (VideoSession) first.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return _window; }
    int Width() const;  // points
    int Height() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Pixels per point (1 on ordinary screens, 2 on most high-DPI ones).
    float PixelDensity() const;

    // Desktop full screen on and off (F11 or Alt+Enter in the game).
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool IsFullscreen() const;

  private:
    explicit Window(SDL_Window* window) : _window(window) {}
    SDL_Window* _window;
};

// SDL's video and event subsystems for as long as it lives. Ok() is false without a display (or with
// SDL_VIDEODRIVER=dummy), which is how headless runs are told apart.
class VideoSession {
  public:
    VideoSession();
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    // A display that can show a window is there.
    bool Ok() const { return _ok; }

  private:
    bool _ok = false;
    bool _started = false;
};

}  // namespace zk
