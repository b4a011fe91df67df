#pragma once
// The presentation layer plugged into the engine: the window (or an offscreen surface, or nothing),
// input, the world camera's drawing and the UI canvases. Add it once with
// engine.AddSystem<PresentSystem>(settings); components find it through GetEngine().GetSystem<>() and
// do nothing when it is absent (the server and pure-logic tests run without it).
//
// Each frame: ProcessInput() polls the window's events into Input, sends touches to the UI, and feeds
// typing to a focused input field; Render() draws the world through the main camera (sprites,
// particles, world texts and world canvases, back to front), then the screen canvases in sorting
// order, then shows the frame. Headless mode runs all of this against the null renderer, so layout,
// text widths and touch handling behave exactly as with a window.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/present/gfx/renderer.h"
#include "engine/present/gfx/shape_cache.h"
#include "engine/present/input/input.h"
#include "engine/present/text/font_library.h"
#include "engine/present/text/text_cache.h"
#include "engine/present/window/window.h"

union SDL_Event;

namespace zk {

class Engine;
class Camera;
class Canvas;
class Component;
class Graphic;
class InputField;
class WorldDrawable;
namespace gfx {
class DrawList;
class NullRenderer;
}  // namespace gfx
namespace ui {
struct HitTarget;
}

enum class PresentMode {
    Window,     // a real window; falls back to Headless without a display
    Offscreen,  // the software renderer on a surface: real pixels, no display (screenshots, tests)
    Headless,   // the null renderer: no pixels at all
};

struct PresentSettings {
    PresentMode mode = PresentMode::Window;
    WindowSettings window;
    // Offscreen and headless frame size in pixels.
    int width = 1280;
    int height = 720;
    // Window mode: the share of the window's pixels drawn (a phone's lower render resolution), 0.1..1.
    float resolutionScale = 1;
    bool vsync = false;  // the engine paces frames itself
};

// The mode a command line asks for: --headless with --screenshot draws offscreen (pixels without a
// display), --headless alone draws nothing, anything else opens a window.
PresentMode ChoosePresentMode(bool headless, bool screenshot);

class PresentSystem final : public EngineSystem {
  public:
    PresentSystem(Engine& engine, const PresentSettings& settings = {});
    ~PresentSystem() override;

    PresentMode Mode() const { return _mode; }
    Input& GetInput() { return _input; }
    // Pixels of the drawn frame (after the render-resolution scale).
    int ScreenWidth() const;
    int ScreenHeight() const;
    Window* GetWindow() const { return _window.get(); }
    gfx::Renderer& GetRenderer() { return *_renderer; }
    gfx::ShapeCache& Shapes() { return *_shapes; }
    text::FontLibrary& Fonts() { return *_fonts; }
    text::TextCache& Texts() { return *_texts; }

    // A picture from a PNG file (flags, generated art), loaded once and kept for the run; null (and
    // logged once) when the file cannot be read. Headless runs get a texture of the right size.
    gfx::TexturePtr LoadTexture(const std::filesystem::path& file);

    void SetResolutionScale(float scale);
    // Headless and offscreen: changes the frame size (a stand-in for a resized window).
    void SetScreenSize(int width, int height);
    // Behind everything when there is no camera.
    Color clearColor{0.12f, 0.14f, 0.22f, 1};

    // Offscreen runs that draw only for their screenshots (scripted headless runs): Render() then draws
    // pixels only when a screenshot is asked for; other frames are laid out (texts measured, the same walk)
    // without pixels, as headless frames are. Drawing in software is most of an offscreen frame's time.
    // No effect in the other modes.
    void SetDrawOnlyForScreenshots(bool on) { _drawOnlyForScreenshots = on; }

    // Writes the last drawn frame as a PNG. False (and logged) without pixels (headless).
    bool SaveScreenshot(const std::filesystem::path& file);
    // Writes the frame drawn by the next Render() and then calls `done` with the outcome.
    void RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {});

    // Input handed in by tests and automation, applied in the next ProcessInput after the window's own
    // events, as the same input from the device would be. Positions are screen pixels, y up.
    // The mouse's left button (the pointer with finger id 0).
    void InjectMouse(PointerAction action, Vec2 screen);
    // A finger of the touch screen; `finger` tells the injector's fingers apart (any value, kept from
    // press to release).
    void InjectFinger(PointerAction action, long long finger, Vec2 screen);
    void InjectKey(Key key, bool down);
    // Text typed (UTF-8, at most 31 bytes at a time, as a keyboard hands it over).
    void InjectText(const std::string& utf8);
    // Mouse wheel notches at the mouse's position; y > 0 turns away from the user.
    void InjectWheel(float notchesY);
    // The topmost graphic of the screen canvases under `screen` (pixels, y up), as a touch there now would
    // find it; null over nothing that catches touches.
    Graphic* GraphicAt(Vec2 screen) const;

    // Draws a frame now (Render() does this every engine frame).
    void DrawFrame();
    const gfx::FrameStats& LastFrameStats() const { return _lastStats; }

    // Registration by the components themselves (on enable and disable).
    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(WorldDrawable* drawable);
    void Unregister(WorldDrawable* drawable);
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    Camera* MainCamera() const;
    void SetFocusedField(InputField* field);

    void ProcessInput() override;
    void Render() override;

  private:
    struct PointerState {
        int fingerId = 0;
        Ref<Component> press;
        Ref<Component> drag;
        bool dragging = false;
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    void PollWindow();
    void DispatchTouches();
    void DispatchWheel();
    void DispatchTouch(const Touch& touch, const std::vector<ui::HitTarget>& targets);
    std::vector<Canvas*> SortedScreenCanvases() const;
    void UpdateInputScreen();
    void DrawWorld(gfx::DrawList& draw);
    void DrawScene(gfx::Renderer& renderer);
    void LayOutFrame();

    Engine& _engine;
    PresentMode _mode;
    std::unique_ptr<VideoSession> _video;
    std::unique_ptr<Window> _window;
    std::unique_ptr<gfx::Renderer> _renderer;
    std::unique_ptr<gfx::NullRenderer> _discard;  // frames laid out without pixels
    std::unique_ptr<gfx::ShapeCache> _shapes;
    std::unique_ptr<text::FontLibrary> _fonts;
    std::unique_ptr<text::TextCache> _texts;
    Input _input;
    std::vector<SDL_Event> _queued;
    std::vector<Camera*> _cameras;
    std::vector<WorldDrawable*> _drawables;
    std::vector<Canvas*> _canvases;
    std::vector<PointerState> _pointers;
    Ref<InputField> _focusedField;
    std::optional<std::pair<std::filesystem::path, std::function<void(bool)>>> _screenshot;
    gfx::FrameStats _lastStats;
    // Window mode: how long drawing and showing took, logged once per batch of frames.
    std::vector<double> _drawMilliseconds;
    std::map<std::filesystem::path, gfx::TexturePtr> _loaded;
    Subscription _screenSleep;
    bool _drawnOnce = false;
    bool _drawOnlyForScreenshots = false;
};

}  // namespace zk
