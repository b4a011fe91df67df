#pragma once
// Pausing a race: the pause button at the top right and Escape (the phone's back button) stop the race's
// clock and show the pause page — Resume, Leave race — with the price of staying away: the scene's pause rule
// applies to this pause as to the app going to the background (back within keepRaceSeconds and the race
// goes on; later, it counts as left). Escape on the page resumes. Touches that begin on the pause button do
// not drive the car.
//
// One per race; main thread only. The race's clock runs again before any handler is called and when the
// page is destroyed.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace zk {

class Button;
class GameObject;
class Text;

class PauseMenuUI : public Component {
  public:
    // Whether the race can be paused now (started, not finished); unset: always.
    std::function<bool()> canPause;
    // Called on every pause (true) and resume (false), with the clock already running again on resume.
    std::function<void(bool paused)> onPausedChanged;
    // The player leaves the race from the page (the clock runs again first).
    std::function<void()> onLeave;
    // Seconds away that keep the race (the scene's pause rule), for the page's words.
    double keepRaceSeconds = 2.5;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Pause();
    void Resume();
    void Leave();
    bool IsPaused() const { return _paused; }
    // Whether a touch beginning at `screen` (pixels, y up) is the pause button's.
    bool OnPauseButton(Vec2 screen) const;

  private:
    bool _paused = false;
    double _pausedAt = 0;  // real time
    GameObject* _button = nullptr;
    GameObject* _page = nullptr;
    Text* _note = nullptr;
    Subscription _pauseClick, _resumeClick, _leaveClick;
};

}  // namespace zk
