/*
 * Builds the presentation side of a race and passes the race's view calls on to the components
 * that carry them out. Open adds the systems and then calls Create, which makes the camera, input,
 * HUD and pause objects; Attach later dresses a session's level in its theme. The components
 * belong to engine objects and are held here as plain pointers, while the pool of flip labels
 * belongs to the window. The car list and the finish position are kept because the level and the
 * cars can arrive in either order, and the minimap needs both.
 */
#include "game/race/present/race_window.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_listener.h"
#include "engine/present/world/camera.h"
#include "game/race/car.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/camera_controller.h"
#include "game/race/present/car_indicator.h"
#include "game/race/present/car_visuals.h"
#include "game/race/present/gameplay_tutorial_ui.h"
#include "game/race/present/gameplay_ui.h"
#include "game/race/present/input_controller.h"
#include "game/race/present/level_view.h"
#include "game/race/present/minimap.h"
#include "game/race/present/name_tag_layout.h"
#include "game/race/present/pause_menu_ui.h"
#include "game/race/present/race_hints_ui.h"
#include "game/race/present/race_scenery.h"
#include "game/race/present/rotate_count_text.h"
#include "game/race/present/track_ground.h"
#include "game/race/race_session.h"

namespace zk {

std::unique_ptr<RaceWindow> RaceWindow::Open(Engine& engine, PresentMode mode, bool silent,
                                             const std::filesystem::path& captureAudio) {
    PresentSettings settings;
    settings.mode = mode;
    PresentSystem& present = engine.AddSystem<PresentSystem>(settings);
    // The system reports the mode it really runs in, so a mismatch is how a failed window shows.
    // It is checked before any sound or race object is made; a request for offscreen frames does
    // not fail here.
    if (mode == PresentMode::Window && present.Mode() != PresentMode::Window) {
        log::Error("No window can be opened (no display?)");
        return nullptr;
    }
    AudioOptions audio;
    audio.headless = silent;
    audio.captureFile = captureAudio;
    engine.AddSystem<AudioEngineSystem>(CreateAudioSystem(audio), AudioController::DefaultClipFolder());

    GameObject& hub = engine.CreateObject("AudioController");
    return Create(engine, hub.AddComponent<AudioController>());
}

// The engine must already have its presentation system, since it is only looked up here and
// Present() dereferences the result.
std::unique_ptr<RaceWindow> RaceWindow::Create(Engine& engine, AudioController& audio) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<RaceWindow> window(new RaceWindow(engine));
    window->_present = engine.GetSystem<PresentSystem>();
    window->_audio = &audio;

    GameObject& cameraObject = engine.CreateObject("RaceCamera");
    // The track lies on the plane z = 0, so the camera starts 10.8 units in front of it.
    cameraObject.GetTransform().SetPosition({0, 2, -10.8f});
    cameraObject.AddComponent<Camera>();
    window->_camera = &cameraObject.AddComponent<CameraController>();
    GameObject& listener = engine.CreateObject("AudioListener");
    listener.AddComponent<AudioListener>();
    window->_camera->AudioListener = &listener;

    GameObject& controls = engine.CreateObject("InputController");
    window->_input = &controls.AddComponent<InputController>();
    GameObject& hud = engine.CreateObject("GameplayUI");
    window->_hud = &hud.AddComponent<GameplayUI>();
    window->_minimap = &hud.AddComponent<Minimap>();
    window->_tags = &hud.AddComponent<NameTagLayout>();
    window->_hints = &engine.CreateObject("RaceHintsUI").AddComponent<RaceHintsUI>();
    window->_pause = &engine.CreateObject("PauseMenuUI").AddComponent<PauseMenuUI>();
    // The callbacks below capture the window's own address, which stays the same when the
    // unique_ptr is returned; they are valid only as long as the window exists. They read its
    // members at each call, so a network blocker set later still takes effect.
    RaceWindow* self = window.get();
    // No driving while the race is paused or the network's blocker is up; the pause button is not the car's.
    window->_input->SetBlockerShown([self] {
        return (self->_pause != nullptr && self->_pause->IsPaused()) ||
               (self->_networkBlocker && self->_networkBlocker());
    });
    window->_input->SetTouchIgnored(
        [self](Vec2 screen) { return self->_pause && self->_pause->OnPauseButton(screen); });
    // The pool makes its labels from the template's name, so the template is registered first.
    // Registering again on the same engine does nothing, which lets a later race call this too.
    RotateCountText::RegisterTemplate(engine);
    window->_flipLabels = std::make_unique<ObjectPool>(engine, RotateCountText::TEMPLATE_NAME);
    return window;
}

// Takes effect at the next input check; an empty function means no blocker.
void RaceWindow::SetInputBlocker(std::function<bool()> shown) {
    _networkBlocker = std::move(shown);
}

// Hands the rules to the pause menu, wrapping only the change callback so that the car's button is
// released before the caller hears of the pause.
void RaceWindow::SetPauseRules(std::function<bool()> canPause, std::function<void(bool paused)> onPausedChanged,
                               std::function<void()> onLeave, double keepRaceSeconds) {
    _pause->canPause = std::move(canPause);
    _pause->keepRaceSeconds = keepRaceSeconds;
    // The pause menu keeps the callback, so it holds a Ref that is tested before use instead of a
    // plain pointer.
    Ref<InputController> input(_input);
    _pause->onPausedChanged = [input, changed = std::move(onPausedChanged)](bool paused) {
        // The car lets go of its button when the race stops.
        if (paused && input) input->OnTouchEnd();
        if (changed) changed(paused);
    };
    _pause->onLeave = std::move(onLeave);
}

// Does nothing for a session without a level. The theme and the music follow the arena, while the
// skyline's shape follows the level's number, so one level keeps its outline in every theme.
void RaceWindow::Attach(RaceSession& session) {
    Level* level = session.CurrentLevel();
    if (level == nullptr) return;
    // With no arena set, level 15 plays as arena 15 and gets the theme at index 14 % 13 = 1, the
    // second row. A level number below 1 counts as 1.
    const int arena = _arena > 0 ? _arena : std::max(level->Id, 1);
    const RaceTheme& theme = ThemeForArena(arena);
    _audio->SelectMusic(arena);
    if (Camera* camera = _camera->Owner().GetComponent<Camera>()) camera->backgroundColor = FromRgba8(theme.skyHorizon);
    const TrackGround& ground = DecorateLevel(level->Owner(), theme);
    auto& scenery = _engine.CreateObject("RaceScenery").AddComponent<RaceScenery>();
    scenery.Configure(LowestGround(level->Owner()), level->Id, theme);
    scenery.SetGroundProfile(GroundPoints(level->Owner()));
    // The scenery keeps this pointer to skip what the soil hides, so the ground has to stay alive
    // as long as the scenery is drawn.
    scenery.SetGround(&ground);
    // Without a finish line the last known position stays, 0 at first.
    if (GameObject* finish = level->FinishLine.Get()) _finishX = finish->GetTransform().Position().x;
    // Cars set before the level gave the minimap an outdated finish, so it is told again.
    if (!_cars.empty()) _minimap->SetTarget(_cars, _finishX);
}

// All cars share the window's one label pool. The returned pointer is the component on the car
// itself, so the caller does not own it.
CarEffects* RaceWindow::DecorateCar(Car& car) {
    CarVisuals& visuals = car.Owner().AddComponent<CarVisuals>();
    visuals.SetFlipLabels(_flipLabels.get());
    return &visuals;
}

void RaceWindow::InitIndicator(int /*index*/, Car& car, Car& mainCar, const std::string& nickname,
                               const std::string& countryCode) {
    GameObject& marker = _engine.CreateObject("CarIndicator");
    auto& indicator = marker.AddComponent<CarIndicator>();
    indicator.Init(car, mainCar, nickname, countryCode);
    // Asked once, as the marker is made, so FlagOf has to be set before the cars get their
    // markers.
    if (FlagOf) indicator.SetFlag(FlagOf(countryCode));
    _tags->Add(indicator);
}

void RaceWindow::SetCameraTarget(Car& car) {
    _camera->SetTarget(car);
}
void RaceWindow::SetInputTarget(Car& car) {
    _input->SetTarget(car);
    _hints->SetTarget(car);
}
void RaceWindow::TeachTheButton() {
    _hints->SetFirstMatch(true);
}
// Keeps a copy of the list so that Attach can give it to the minimap again once the finish is
// known.
void RaceWindow::SetHudTarget(const std::vector<Car*>& cars) {
    _hud->SetTarget(cars);
    _cars = cars;
    _minimap->SetTarget(cars, _finishX);
}

void RaceWindow::SetTutorialTarget(Car& car) {
    // Made on the first call and reused after it, so a race without the tutorial has no such
    // object.
    if (_tutorial == nullptr)
        _tutorial = &_engine.CreateObject("GameplayTutorialUI").AddComponent<GameplayTutorialUI>();
    _tutorial->SetTarget(car);
}
void RaceWindow::StartCounterAnimation() {
    _hud->StartCounterAnimation();
}
void RaceWindow::PlayCountdownSound() {
    _audio->PlayOneShot(_audio->AudioCountdown, 0.4f);
}
void RaceWindow::PlayMusic() {
    _audio->PlayMusic();
}
void RaceWindow::StopMusic() {
    _audio->StopMusic();
}
void RaceWindow::OnMyOrderChanged(int order) {
    _hud->OnMyOrderChanged(order);
}

// The page replaces the sounds here: when one is set, neither is played. Otherwise only order 1
// counts as a win.
void RaceWindow::ShowEndGamePage(const RaceResult& result) {
    if (OpenEndGamePage) {
        OpenEndGamePage(result);
        return;
    }
    if (result.myOrder == 1) {
        _audio->PlayWin();
    } else {
        _audio->PlayFail();
    }
}

}  // namespace zk
