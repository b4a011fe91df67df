/*
 * Owns the window, renderer and drawing caches, and runs the two halves of a frame: input and
 * drawing. ProcessInput feeds window events and then injected ones to _input, and hands the
 * resulting touches, wheel and typing to UI components found by hit testing. Render draws the
 * world through the main camera and the overlay canvases over it, or just lays the frame out when
 * no picture is wanted. Cameras, drawables and canvases register themselves as raw pointers, so
 * each must be unregistered before it is destroyed. Whenever the output size changes,
 * UpdateInputScreen has to follow, or pointer positions no longer match the picture.
 */
#include "engine/present/present_system.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/gfx/draw_list.h"
#include "engine/present/gfx/null_renderer.h"
#include "engine/present/gfx/sdl_renderer.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/pointer_handlers.h"
#include "engine/present/ui/ui_tree.h"
#include "engine/present/world/camera.h"
#include "engine/present/world/sprite_renderer.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

namespace {

// Climbs from `object` towards the root and returns the first active component that implements
// Handler, so a press on a label reaches the button around it. Returns null for a null object or
// when nothing matches. `needsDrag` matters for DragHandler alone.
template <typename Handler>
Component* FindHandler(GameObject* object, bool needsDrag) {
    for (GameObject* o = object; o != nullptr; o = o->Parent()) {
        for (Component* component : o->AllComponents()) {
            auto* handler = dynamic_cast<Handler*>(component);
            if (handler == nullptr || !component->IsActiveAndEnabled()) {
                continue;
            }
            // A drag handler that cannot drag right now is passed over, which lets an outer one
            // take the gesture.
            if constexpr (std::is_same_v<Handler, DragHandler>) {
                if (needsDrag && !handler->CanDrag()) {
                    continue;
                }
            }
            return component;
        }
        // The root overlay canvas is the last object searched: its own components have been tried
        // by now, its parents are not.
        if (o->GetComponent<Canvas>() != nullptr && o->GetComponent<Canvas>()->IsRootOverlay()) {
            break;
        }
    }
    return nullptr;
}

}  // namespace

// `screenshot` only matters without a window, where it decides whether pixels are needed at all. A
// windowed run stays in Window mode either way.
PresentMode ChoosePresentMode(bool headless, bool screenshot) {
    if (headless) {
        return screenshot ? PresentMode::Offscreen : PresentMode::Headless;
    }
    return PresentMode::Window;
}

// Tries the requested mode and falls back to headless with a NullRenderer, so _renderer is never
// null afterwards and the other methods use it unchecked. _mode ends up as the mode really in use,
// which may differ from the settings.
PresentSystem::PresentSystem(Engine& engine, const PresentSettings& settings) : _engine(engine), _mode(settings.mode) {
    if (_mode == PresentMode::Window) {
        _video = std::make_unique<VideoSession>();
        if (_video->Ok()) {
            _window = Window::Open(settings.window);
        }
        if (_window != nullptr) {
            auto renderer = gfx::SdlRenderer::CreateForWindow(_window->Handle(), settings.vsync);
            if (renderer != nullptr) {
                renderer->SetResolutionScale(settings.resolutionScale);
                _renderer = std::move(renderer);
            }
        }
        // This also covers a window that opened but got no renderer: the window is closed again,
        // so a non-null _window means that there is a renderer for it.
        if (_renderer == nullptr) {
            log::Info("present: no window; running headless");
            _window.reset();
            _mode = PresentMode::Headless;
        } else {
            // Text input stays off until SetFocusedField gives a field the focus.
            SDL_StopTextInput();
        }
    }
    if (_mode == PresentMode::Offscreen) {
        _renderer = gfx::SdlRenderer::CreateOffscreen(settings.width, settings.height);
        if (_renderer == nullptr) {
            _mode = PresentMode::Headless;
        }
    }
    if (_renderer == nullptr) {
        _mode = PresentMode::Headless;
        _renderer = std::make_unique<gfx::NullRenderer>(settings.width, settings.height);
    }
    // The caches keep a reference to the renderer, and the text cache one to the fonts as well, so
    // they are built after both.
    _shapes = std::make_unique<gfx::ShapeCache>(*_renderer);
    _fonts = std::make_unique<text::FontLibrary>();
    _texts = std::make_unique<text::TextCache>(*_renderer, *_fonts);
    UpdateInputScreen();
    _screenSleep = engine.OnScreenSleepChanged.Subscribe([this](ScreenSleep setting) {
        if (_window == nullptr) {
            return;
        }
        if (setting == ScreenSleep::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    });
    log::Info("present: {} {}x{}",
              _mode == PresentMode::Window      ? "window"
              : _mode == PresentMode::Offscreen ? "offscreen"
                                                : "headless",
              ScreenWidth(), ScreenHeight());
}

PresentSystem::~PresentSystem() {
    // Textures go before the renderer, the renderer before the window, the window before SDL's video.
    _loaded.clear();
    _texts.reset();
    _shapes.reset();
    _fonts.reset();
    _renderer.reset();
    _window.reset();
    _video.reset();
}

int PresentSystem::ScreenWidth() const {
    return _renderer->OutputWidth();
}
int PresentSystem::ScreenHeight() const {
    return _renderer->OutputHeight();
}

// Without a window, points and pixels are the same size, so injected mouse positions are not
// scaled. With one, the ratio covers both pixel density and the resolution scale.
void PresentSystem::UpdateInputScreen() {
    if (_window != nullptr) {
        _input.SetScreen(_window->Width(), _window->Height(), ScreenWidth(), ScreenHeight());
    } else {
        _input.SetScreen(ScreenWidth(), ScreenHeight(), ScreenWidth(), ScreenHeight());
    }
}

// Has an effect only with a window. The output size may change with the scale, so the input
// mapping is refreshed right after.
void PresentSystem::SetResolutionScale(float scale) {
    if (auto* sdl = dynamic_cast<gfx::SdlRenderer*>(_renderer.get()); sdl != nullptr && _window != nullptr) {
        sdl->SetResolutionScale(scale);
        UpdateInputScreen();
    }
}

// The null renderer is resized in place, while an offscreen one is replaced. In Window mode the
// size is left alone, as the window decides it.
void PresentSystem::SetScreenSize(int width, int height) {
    if (auto* null = dynamic_cast<gfx::NullRenderer*>(_renderer.get())) {
        null->SetOutputSize(std::max(1, width), std::max(1, height));
    } else if (_mode == PresentMode::Offscreen) {
        auto renderer = gfx::SdlRenderer::CreateOffscreen(width, height);
        // The old renderer and its caches are untouched so far, so a failure here leaves
        // everything working at the old size.
        if (renderer == nullptr) {
            return;
        }
        // Cached textures belong to the old renderer: start the caches afresh.
        _loaded.clear();
        _texts.reset();
        _shapes.reset();
        _renderer = std::move(renderer);
        _shapes = std::make_unique<gfx::ShapeCache>(*_renderer);
        // The fonts are not tied to a renderer and are kept; only the text cache built on them is
        // new.
        _texts = std::make_unique<text::TextCache>(*_renderer, *_fonts);
    }
    UpdateInputScreen();
}

// Returns null if the file cannot be loaded. The cache is keyed by the path as given and holds a
// share of each texture until the renderer is replaced or the system is destroyed.
gfx::TexturePtr PresentSystem::LoadTexture(const std::filesystem::path& file) {
    auto found = _loaded.find(file);
    if (found != _loaded.end()) {
        return found->second;
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    gfx::TexturePtr texture;
    if (gfx::LoadRgbaPng(file, width, height, pixels)) {
        texture = _renderer->CreateTexture(width, height, pixels);
    }
    _loaded[file] = texture;  // a missing file is looked for once, not every frame
    return texture;
}

// Builds the event SDL would send, in window points, and queues it for the next ProcessInput, so
// injected input takes the same path as real input. Positions are cut to whole points on the way.
void PresentSystem::InjectMouse(PointerAction action, Vec2 screen) {
    SDL_Event event{};
    int x = 0;
    int y = 0;
    _input.ToWindowPoints(screen, x, y);
    if (action == PointerAction::Move) {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.type = action == PointerAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.x = x;
        event.button.y = y;
        event.button.button = SDL_BUTTON_LEFT;
    }
    _queued.push_back(event);
}

void PresentSystem::InjectFinger(PointerAction action, long long finger, Vec2 screen) {
    SDL_Event event{};
    switch (action) {
        case PointerAction::Press:
            event.type = SDL_FINGERDOWN;
            break;
        case PointerAction::Move:
            event.type = SDL_FINGERMOTION;
            break;
        case PointerAction::Release:
            event.type = SDL_FINGERUP;
            break;
    }
    // Touch devices report normalised positions, y down.
    event.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
    // The inverse of the conversion in Input: on a 640x360 screen, (160, 270) becomes (0.25, 0.25)
    // and is turned back later. Unlike mouse positions, these keep their fractions.
    event.tfinger.x = screen.x / static_cast<float>(_input.ScreenWidth());
    event.tfinger.y = 1.0f - screen.y / static_cast<float>(_input.ScreenHeight());
    event.tfinger.pressure = action == PointerAction::Release ? 0.0f : 1.0f;
    _queued.push_back(event);
}

// A press needs two calls, down and then up. Space stays held in between, while the other keys act
// on the down event alone.
void PresentSystem::InjectKey(Key key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    switch (key) {
        case Key::Space:
            event.key.keysym.sym = SDLK_SPACE;
            event.key.keysym.scancode = SDL_SCANCODE_SPACE;
            break;
        case Key::Escape:
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            break;
        case Key::Enter:
            event.key.keysym.sym = SDLK_RETURN;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            break;
        case Key::Backspace:
            event.key.keysym.sym = SDLK_BACKSPACE;
            event.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
            break;
    }
    _queued.push_back(event);
}

void PresentSystem::InjectText(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event has a fixed-size buffer. snprintf always ends the text with a zero and cuts what
    // does not fit, so longer text has to be injected in pieces.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8.c_str());
    _queued.push_back(event);
}

void PresentSystem::InjectWheel(float notchesY) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // Input reads the precise value; the whole number beside it loses the fraction, so 0.5 notches
    // give 0 there. The scroll lands wherever the mouse position was last set.
    event.wheel.preciseY = notchesY;
    event.wheel.y = static_cast<Sint32>(notchesY);
    _queued.push_back(event);
}

// Uses the same canvases, order and hit test as touch dispatch, so it tells what a press at this
// point would hit. Null when there is nothing.
Graphic* PresentSystem::GraphicAt(Vec2 screen) const {
    std::vector<ui::HitTarget> targets;
    for (Canvas* canvas : SortedScreenCanvases()) {
        ui::CollectHitTargets(*canvas, ui::OverlayRootToScreen(*canvas), targets);
    }
    return ui::HitTest(targets, screen);
}

// Registering twice is harmless, here and in the overloads below. The order of registration is
// kept and matters: it picks the fallback camera and settles ties in drawing order.
void PresentSystem::Register(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) {
        _cameras.push_back(camera);
    }
}
void PresentSystem::Unregister(Camera* camera) {
    std::erase(_cameras, camera);
}
void PresentSystem::Register(WorldDrawable* drawable) {
    if (std::find(_drawables.begin(), _drawables.end(), drawable) == _drawables.end()) {
        _drawables.push_back(drawable);
    }
}
void PresentSystem::Unregister(WorldDrawable* drawable) {
    std::erase(_drawables, drawable);
}
void PresentSystem::Register(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) {
        _canvases.push_back(canvas);
    }
}
void PresentSystem::Unregister(Canvas* canvas) {
    std::erase(_canvases, canvas);
}

// The first camera tagged MainCamera wins, otherwise the first registered one. Null when there are
// none, which callers must handle.
Camera* PresentSystem::MainCamera() const {
    for (Camera* camera : _cameras) {
        if (camera->Owner().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return _cameras.empty() ? nullptr : _cameras.front();
}

// Null takes the focus away. The new field is stored before the previous one ends its edit, so the
// focus has already moved when EndEdit runs. Setting the same field again does not end its edit.
void PresentSystem::SetFocusedField(InputField* field) {
    InputField* previous = _focusedField.Get();
    _focusedField = field;
    if (previous != nullptr && previous != field) {
        previous->EndEdit();
    }
    if (_window != nullptr) {
        if (field != nullptr) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

// The order is fixed: age the old state, take in all events, then dispatch once. Window events
// come before injected ones.
void PresentSystem::ProcessInput() {
    _input.NewFrame();
    if (_window != nullptr) {
        PollWindow();
    }
    std::vector<SDL_Event> queued;
    // Swapping empties the queue first, so input injected by a handler during dispatch waits for
    // the next frame.
    queued.swap(_queued);
    for (const SDL_Event& event : queued) {
        _input.HandleEvent(event);
    }
    if (_input.FullscreenToggleRequested() && _window != nullptr) {
        _window->ToggleFullscreen();
    }
    // While paused, events are still taken in but nothing reaches the UI. Window polling must go
    // on, because that is how the resume event arrives.
    if (_engine.ApplicationPaused()) {
        return;
    }
    DispatchTouches();
    DispatchWheel();
    // Asked for after the touches are dispatched, so typing goes to the field that a press in this
    // same frame left focused.
    if (InputField* field = _focusedField.Get()) {
        field->ApplyTyping(_input.TextEntered(), _input.BackspacesPressed(), _input.EnterPressed());
    }
}

void PresentSystem::PollWindow() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                _engine.Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                _engine.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                _engine.SetApplicationPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The renderer learns of the new size first, because UpdateInputScreen
                        // reads the output size from it. Mouse events later in the same poll then
                        // use the new mapping.
                        if (auto* sdl = dynamic_cast<gfx::SdlRenderer*>(_renderer.get())) {
                            sdl->OnWindowResized();
                        }
                        UpdateInputScreen();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        _engine.SetApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _engine.SetApplicationFocus(false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        // Input sees every event, including those handled above: losing focus also cancels its
        // touches.
        _input.HandleEvent(event);
    }
}

// Lower sortingOrder comes first and is drawn first, so higher ones end up on top. The stable sort
// keeps registration order among equals, which stops them from swapping places between frames.
std::vector<Canvas*> PresentSystem::SortedScreenCanvases() const {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : _canvases) {
        if (canvas->IsRootOverlay() && canvas->IsActiveAndEnabled()) {
            canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

// Scrolls what is under the mouse, not under the primary pointer. The nearest active ScrollHandler
// above the hit graphic takes the whole delta, and handlers further out get nothing.
void PresentSystem::DispatchWheel() {
    Vec2 wheel = _input.WheelDelta();
    if (wheel == Vec2{}) {
        return;
    }
    Graphic* hit = GraphicAt(_input.MousePosition());
    for (GameObject* o = hit != nullptr ? &hit->Owner() : nullptr; o != nullptr; o = o->Parent()) {
        for (Component* component : o->AllComponents()) {
            if (auto* handler = dynamic_cast<ScrollHandler*>(component);
                handler != nullptr && component->IsActiveAndEnabled()) {
                handler->OnScroll(wheel);
                return;
            }
        }
    }
}

void PresentSystem::DispatchTouches() {
    // A state is dropped once its finger is no longer tracked. Since an ended touch stays listed
    // for one frame, its end is dispatched before its state goes.
    std::erase_if(_pointers, [&](const PointerState& pointer) {
        for (const Touch& touch : _input.Touches()) {
            if (touch.fingerId == pointer.fingerId) {
                return false;
            }
        }
        return true;
    });
    if (_input.Touches().empty()) {
        return;
    }
    // Targets are collected once and shared by all touches of the frame, so each touch is tested
    // against the layout as it was before the handlers ran.
    std::vector<ui::HitTarget> targets;
    for (Canvas* canvas : SortedScreenCanvases()) {
        ui::CollectHitTargets(*canvas, ui::OverlayRootToScreen(*canvas), targets);
    }
    std::vector<Touch> touches = _input.Touches();  // handlers may change the UI while we go
    for (const Touch& touch : touches) {
        DispatchTouch(touch, targets);
    }
}

// Follows one finger from press to release. Began picks the press and drag targets, which then
// stay fixed wherever the finger goes; Moved may turn the press into a drag; Ended or Canceled
// closes both. The targets are held in references whose Get can turn null, so they are asked for
// again on each call.
void PresentSystem::DispatchTouch(const Touch& touch, const std::vector<ui::HitTarget>& targets) {
    auto find = std::find_if(_pointers.begin(), _pointers.end(),
                             [&](const PointerState& p) { return p.fingerId == touch.fingerId; });
    PointerEvent event{touch.fingerId, touch.position, touch.position, touch.deltaPosition};
    if (touch.phase == TouchPhase::Began) {
        PointerState state;
        state.fingerId = touch.fingerId;
        state.pressPosition = touch.position;
        state.lastPosition = touch.position;
        Graphic* hit = ui::HitTest(targets, touch.position);
        GameObject* object = hit != nullptr ? &hit->Owner() : nullptr;
        Component* press = FindHandler<PointerHandler>(object, false);
        Component* drag = FindHandler<DragHandler>(object, true);
        state.press = press;
        state.drag = drag;
        // Pressing anything but the focused field ends its edit, empty space included, as `press`
        // is null there.
        if (InputField* field = _focusedField.Get(); field != nullptr && press != field) {
            field->EndEdit();
        }
        // An old state can still be here when the same id ends and begins again in consecutive
        // frames, as with quick mouse clicks: the id never left the touch list. It is overwritten
        // so that nothing of the old gesture remains.
        if (find != _pointers.end()) {
            *find = state;
        } else {
            _pointers.push_back(state);
        }
        if (press != nullptr) {
            dynamic_cast<PointerHandler*>(press)->OnPointerDown(event);
        }
        return;
    }
    // Without a recorded press there is nobody to tell, for example when the touch began while the
    // application was paused.
    if (find == _pointers.end()) {
        return;
    }
    PointerState& state = *find;
    event.pressPosition = state.pressPosition;
    // Measured from the position last dispatched for this finger, not taken from the touch's own
    // delta.
    event.delta = touch.position - state.lastPosition;
    state.lastPosition = touch.position;
    Component* drag = state.drag.Get();
    if (touch.phase == TouchPhase::Moved && drag != nullptr) {
        auto* dragHandler = dynamic_cast<DragHandler*>(drag);
        // The finger must travel 1.4% of the screen height, but at least 10 pixels, before a press
        // becomes a drag: about 15 pixels at a height of 1080, and 10 at 600. Small wobbles
        // therefore still end as clicks.
        float threshold = std::max(10.0f, static_cast<float>(ScreenHeight()) * 0.014f);
        if (!state.dragging && (touch.position - state.pressPosition).Length() >= threshold && dragHandler->CanDrag()) {
            state.dragging = true;
            // The drag takes the touch over: what was pressed is released, and will not click.
            Component* press = state.press.Get();
            // If one component handles both, it keeps the press and gets its OnPointerUp when the
            // finger lifts.
            if (press != nullptr && press != drag) {
                dynamic_cast<PointerHandler*>(press)->OnPointerUp(event);
                state.press = nullptr;
            }
            dragHandler->OnBeginDrag(event);
        }
        // The move that crosses the threshold is delivered as well, so OnDrag follows OnBeginDrag
        // in the same call.
        if (state.dragging) {
            dragHandler->OnDrag(event);
        }
        return;
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        Component* press = state.press.Get();
        if (press != nullptr) {
            auto* handler = dynamic_cast<PointerHandler*>(press);
            handler->OnPointerUp(event);
            // A cancelled touch releases the pressed component but never clicks it.
            if (touch.phase == TouchPhase::Ended) {
                Graphic* hit = ui::HitTest(targets, touch.position);
                Component* under = FindHandler<PointerHandler>(hit != nullptr ? &hit->Owner() : nullptr, false);
                // A click needs the release to lead back to the pressed component. The reference
                // is read again because OnPointerUp may have destroyed that component, and
                // `handler` would then dangle.
                if (under == press && state.press.Get() != nullptr) {
                    handler->OnPointerClick(event);
                }
            }
        }
        if (state.dragging && drag != nullptr) {
            dynamic_cast<DragHandler*>(drag)->OnEndDrag(event);
        }
        state.press = nullptr;
        state.drag = nullptr;
        state.dragging = false;
    }
}

// Merges drawables and world-space canvases into one list, so that they can cover each other in
// either direction. Draws nothing without a camera.
void PresentSystem::DrawWorld(gfx::DrawList& draw) {
    Camera* camera = MainCamera();
    if (camera == nullptr) {
        return;
    }
    CameraView view = camera->View();
    struct Entry {
        int order;
        float depth;
        std::size_t index;
        WorldDrawable* drawable;
        Canvas* canvas;
    };
    std::vector<Entry> entries;
    auto visible = [&](float depth) { return depth >= camera->nearClip && depth <= camera->farClip; };
    for (std::size_t i = 0; i < _drawables.size(); ++i) {
        // Depth is the distance along z from the camera: with the camera at z -10, an object at z
        // 0 has depth 10. Both clip distances are inclusive.
        float depth = _drawables[i]->DrawZ() - view.position.z;
        if (visible(depth)) {
            entries.push_back({_drawables[i]->SortingOrder(), depth, i, _drawables[i], nullptr});
        }
    }
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* canvas = _canvases[i];
        if (canvas->renderMode != CanvasRenderMode::WorldSpace || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        float depth = canvas->Owner().GetTransform().Position().z - view.position.z;
        if (visible(depth)) {
            // Canvas indices start after the last drawable's, so on a full tie the canvas is drawn
            // later, on top.
            entries.push_back({canvas->sortingOrder, depth, _drawables.size() + i, nullptr, canvas});
        }
    }
    // Sorting order decides first, then depth, then index. As no two indices are equal, the result
    // is the same every frame even though std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        if (a.depth != b.depth) {
            return a.depth > b.depth;  // farther first
        }
        return a.index < b.index;
    });
    WorldDrawContext context{draw, view, *_texts};
    float height = static_cast<float>(view.pixelHeight);
    // Maps y to height - y, because the camera works with y up and the draw list with y down.
    gfx::Affine2 flip{1, 0, 0, -1, 0, height};
    for (const Entry& entry : entries) {
        if (entry.drawable != nullptr) {
            entry.drawable->DrawWorld(context);
            continue;
        }
        // Read from right to left: canvas to world, world to the camera's pixels at the canvas's
        // depth, then the flip.
        gfx::Affine2 rootToScreen = flip * view.PlaneToPixels(entry.canvas->Owner().GetTransform().Position().z) *
                                    WorldMatrix(entry.canvas->Owner());
        ui::DrawCanvasTree(*entry.canvas, rootToScreen, height, draw, *_texts);
    }
}

// Must run between BeginFrame and EndFrame of `renderer`. The world goes first, so overlay
// canvases cover it.
void PresentSystem::DrawScene(gfx::Renderer& renderer) {
    gfx::DrawList draw(renderer, *_shapes);
    DrawWorld(draw);
    float height = static_cast<float>(ScreenHeight());
    for (Canvas* canvas : SortedScreenCanvases()) {
        ui::DrawCanvasTree(*canvas, ui::OverlayRootToScreen(*canvas), height, draw, *_texts);
    }
}

// Does not set _drawnOnce, so a later SaveScreenshot knows when no real frame exists yet.
void PresentSystem::LayOutFrame() {
    // A frame's whole walk (layout, text measuring, world drawables) into a renderer that keeps no pixels:
    // components that wait for a label's laid-out width behave as in a drawn frame.
    if (_discard == nullptr) {
        _discard = std::make_unique<gfx::NullRenderer>(ScreenWidth(), ScreenHeight());
    }
    _discard->SetOutputSize(ScreenWidth(), ScreenHeight());
    _discard->BeginFrame({});
    DrawScene(*_discard);
    _discard->EndFrame();
    _texts->EndFrame();
}

// Draws one real frame and then serves a waiting screenshot request. The background comes from the
// main camera, or from clearColor when there is none.
void PresentSystem::DrawFrame() {
    const auto started = std::chrono::steady_clock::now();
    Camera* camera = MainCamera();
    _renderer->BeginFrame(ToRgba8(camera != nullptr ? camera->backgroundColor : clearColor));
    DrawScene(*_renderer);
    _lastStats = _renderer->Stats();
    _renderer->EndFrame();
    if (_mode == PresentMode::Window) {
        constexpr std::size_t BATCH = 600;  // frames, about 10 s at 60 fps
        _drawMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        // With 600 sorted samples the median is entry 300, the 95th percentile entry 570 and the
        // worst the last one. The batch then starts again from empty.
        if (_drawMilliseconds.size() == BATCH) {
            std::sort(_drawMilliseconds.begin(), _drawMilliseconds.end());
            log::Info(
                "present: drawing a frame took {:.2f} ms (median), {:.2f} ms (95th percentile), {:.2f} ms (worst) "
                "over {} frames",
                _drawMilliseconds[BATCH / 2], _drawMilliseconds[BATCH * 95 / 100], _drawMilliseconds.back(), BATCH);
            _drawMilliseconds.clear();
        }
    }
    _texts->EndFrame();
    _drawnOnce = true;
    if (_screenshot) {
        // The request is moved out and cleared before the callback runs, so `done` may request
        // another screenshot without it being lost. The callback hears of a failed save too.
        auto [file, done] = std::move(*_screenshot);
        _screenshot.reset();
        bool saved = _renderer->SavePng(file);
        if (saved) {
            log::Info("present: screenshot written to {}", file.string());
        }
        if (done) {
            done(saved);
        }
    }
}

void PresentSystem::Render() {
    // Pixels are skipped only offscreen, with the option on and no screenshot waiting. A pending
    // request therefore makes this very frame a drawn one.
    if (_drawOnlyForScreenshots && _mode == PresentMode::Offscreen && !_screenshot) {
        LayOutFrame();
        return;
    }
    DrawFrame();
}

// Saves at once from what the renderer holds, drawing a frame first if none was ever drawn. Use
// RequestScreenshot to get the next frame instead.
bool PresentSystem::SaveScreenshot(const std::filesystem::path& file) {
    if (!_drawnOnce) {
        DrawFrame();
    }
    return _renderer->SavePng(file);
}

// Holds a single request: a second call before the next drawn frame replaces the first, whose
// callback is then never called.
void PresentSystem::RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done) {
    _screenshot.emplace(std::move(file), std::move(done));
}

}  // namespace zk
