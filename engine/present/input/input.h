#pragma once
// Touches, the pointer and the one button, gathered from SDL events once per frame.
//
// Positions are screen pixels of the drawn frame (the render-resolution-scaled size), origin at the
// bottom-left corner, y up. The mouse's left button is a touch with finger id 0; SDL touch fingers get
// ids from 1. The space bar is the game's one button on desktop.
//
// Each frame: NewFrame() ages the touches (ended and cancelled ones go, the rest turn stationary), then
// HandleEvent() is fed every SDL event of the frame. A touch that goes down and up within one frame is
// reported as began in that frame and ended in the next, so no press is lost. Main thread only.

#include <string>
#include <vector>

#include "engine/core/math.h"

union SDL_Event;

namespace zk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What tests and automation hand in as a pointer or a finger (PresentSystem::InjectMouse, InjectFinger).
enum class PointerAction { Press, Move, Release };
// The keys input reads: the one button (space bar), back (escape), and the editing keys of input fields.
enum class Key { Space, Escape, Enter, Backspace };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, y up
    Vec2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // How window points map to screen pixels: called by the presentation system when the window or the
    // render scale changes. Tests set it once.
    void SetScreen(int windowWidthPoints, int windowHeightPoints, int screenWidthPixels, int screenHeightPixels);
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    // Screen pixels (y up) as window points (y down), whole points as the window reports them.
    void ToWindowPoints(Vec2 screen, int& pointsX, int& pointsY) const;

    void NewFrame();
    void HandleEvent(const SDL_Event& event);
    // Ends every touch as cancelled (focus lost, app sent to the background).
    void CancelAllTouches();

    // Touches down (or ending) this frame, in the order they began.
    const std::vector<Touch>& Touches() const { return _touches; }
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch* GetTouch(int index) const;

    // The primary pointer: the earliest touch still tracked.
    bool PointerPressedThisFrame() const;
    bool PointerReleasedThisFrame() const;
    bool PointerHeld() const;
    // Where the primary pointer is (or last was).
    Vec2 PointerPosition() const { return _lastPointerPosition; }

    // The one button (space bar).
    bool ButtonHeld() const { return _buttonHeld; }
    bool ButtonPressedThisFrame() const { return _buttonPressed; }
    bool ButtonReleasedThisFrame() const { return _buttonReleased; }
    // Escape, or the phone's back button.
    bool BackPressedThisFrame() const { return _backPressed; }
    // F11 or Alt+Enter.
    bool FullscreenToggleRequested() const { return _fullscreenToggle; }

    // Mouse wheel turned this frame (notches; y > 0 away from the user), and where the mouse is.
    Vec2 WheelDelta() const { return _wheel; }
    Vec2 MousePosition() const { return _mousePosition; }

    // Text typed this frame (UTF-8), and the editing keys, for input fields.
    const std::string& TextEntered() const { return _text; }
    int BackspacesPressed() const { return _backspaces; }
    bool EnterPressed() const { return _enter; }

  private:
    struct Pending {
        int fingerId;
        TouchPhase phase;  // Began, Moved or Ended
        Vec2 position;
    };
    Vec2 ToScreen(float pointsX, float pointsY) const;
    Vec2 FromNormalised(float x, float y) const;
    int FingerIdFor(long long sdlFinger, bool create);
    void Queue(int fingerId, TouchPhase phase, Vec2 position);
    void ApplyPending();
    Touch* Find(int fingerId);

    int _windowWidth = 1280;
    int _windowHeight = 720;
    int _screenWidth = 1280;
    int _screenHeight = 720;
    std::vector<Touch> _touches;
    std::vector<Pending> _pending;
    std::vector<std::pair<long long, int>> _fingerIds;
    int _nextFingerId = 1;
    Vec2 _lastPointerPosition;
    bool _mouseDown = false;
    Vec2 _wheel;
    Vec2 _mousePosition;
    bool _buttonHeld = false;
    bool _buttonPressed = false;
    bool _buttonReleased = false;
    bool _backPressed = false;
    bool _fullscreenToggle = false;
    std::string _text;
    int _backspaces = 0;
    bool _enter = false;
};

}  // namespace zk
