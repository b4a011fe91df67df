#pragma once
// The race as a person sees, hears and plays it: the presentation system (a window, or offscreen
// frames), sound, the race camera, touch and space-bar input, the HUD, car looks and name markers, and
// the level's pictures. Implements the race controller's view.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/object_pool.h"

#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"
#include "game/race/race_view.h"

namespace zk {

class AudioController;
class CameraController;
class Engine;
class GameplayTutorialUI;
class GameplayUI;
class Minimap;
class InputController;
class NameTagLayout;
class PauseMenuUI;
class RaceHintsUI;
class RaceSession;

class RaceWindow : public RaceView {
  public:
    // Adds the presentation and sound systems to `engine` and builds the camera, input and HUD objects;
    // with `captureAudio` the sound is written to that WAV file instead of a device. Null (logged) when a
    // window was asked for and none can be opened.
    static std::unique_ptr<RaceWindow> Open(Engine& engine, PresentMode mode, bool silent,
                                            const std::filesystem::path& captureAudio = {});
    // The race's camera, input and HUD objects in the active scene, on the presentation and sound systems
    // the engine already has, playing the shared sounds through `audio` (which must outlive the window).
    static std::unique_ptr<RaceWindow> Create(Engine& engine, AudioController& audio);

    // The arena (1-based rank) whose theme the race is drawn in; call before Attach. Unset, the level's
    // number picks one, so development races show every look too.
    void SetArena(int arena) { _arena = arena; }
    // Draws the level of a begun session.
    void Attach(RaceSession& session);
    // Opens the end-of-race page with the result (the gameplay scene sets it for matches and the tutorial).
    // Unset, the end of a race only plays the win or fail sound (development races).
    std::function<void(const RaceResult&)> OpenEndGamePage;
    // Whether the network's no-connection blocker is up: touches do nothing meanwhile.
    void SetInputBlocker(std::function<bool()> shown);
    // The flag picture of a country code for the name markers; unset, markers show names only.
    std::function<Sprite(const std::string& countryCode)> FlagOf;
    // The pause button and Escape: whether the race can be paused now, what pausing and resuming mean (the
    // scene's pause rule, with the seconds away that keep the race) and leaving from the pause page.
    void SetPauseRules(std::function<bool()> canPause, std::function<void(bool paused)> onPausedChanged,
                       std::function<void()> onLeave, double keepRaceSeconds);
    PauseMenuUI* Pause() const { return _pause; }
    // Teaches the button in this race: the first match of a player who has not raced the tutorial.
    void TeachTheButton();
    RaceView* View() { return this; }
    PresentSystem& Present() { return *_present; }

    CarEffects* DecorateCar(Car& car) override;
    void InitIndicator(int index, Car& car, Car& mainCar, const std::string& nickname,
                       const std::string& countryCode) override;
    void SetCameraTarget(Car& car) override;
    void SetInputTarget(Car& car) override;
    void SetHudTarget(const std::vector<Car*>& cars) override;
    void SetTutorialTarget(Car& car) override;
    void StartCounterAnimation() override;
    void PlayCountdownSound() override;
    void PlayMusic() override;
    void StopMusic() override;
    void OnMyOrderChanged(int order) override;
    void ShowEndGamePage(const RaceResult& result) override;

  private:
    RaceWindow(Engine& engine) : _engine(engine) {}

    Engine& _engine;
    PresentSystem* _present = nullptr;
    AudioController* _audio = nullptr;
    CameraController* _camera = nullptr;
    InputController* _input = nullptr;
    GameplayUI* _hud = nullptr;
    Minimap* _minimap = nullptr;
    NameTagLayout* _tags = nullptr;
    GameplayTutorialUI* _tutorial = nullptr;
    RaceHintsUI* _hints = nullptr;
    PauseMenuUI* _pause = nullptr;
    std::function<bool()> _networkBlocker;
    std::vector<Car*> _cars;
    float _finishX = 0;
    int _arena = 0;
    std::unique_ptr<ObjectPool> _flipLabels;
};

}  // namespace zk
