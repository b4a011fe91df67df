/*
 * Turns SDL events into the per-frame state of touches, the button, the wheel and typed text.
 * HandleEvent converts a position to y-up screen pixels and passes mouse and finger changes
 * through Queue to ApplyPending, which edits _touches or postpones a change to a later frame.
 * NewFrame must run before the frame's events: it drops finished touches, clears the one-frame
 * flags and then replays what was postponed. The pointer queries look at the front of _touches, so
 * the primary pointer passes to the next touch once the earlier one is dropped.
 */
#include "engine/present/input/input.h"

#include <SDL.h>

#include <algorithm>

namespace zk {

// Sizes are raised to at least 1 because the conversions divide by them, so a zero-sized window
// cannot cause a division by zero.
void Input::SetScreen(int windowWidthPoints, int windowHeightPoints, int screenWidthPixels, int screenHeightPixels) {
    _windowWidth = std::max(1, windowWidthPoints);
    _windowHeight = std::max(1, windowHeightPoints);
    _screenWidth = std::max(1, screenWidthPixels);
    _screenHeight = std::max(1, screenHeightPixels);
}

// Scales first, then flips y using the screen height. With a 1280x720 window and a 640x360 screen,
// point (320, 180) scales to (160, 90) and becomes (160, 270).
Vec2 Input::ToScreen(float pointsX, float pointsY) const {
    float x = pointsX * static_cast<float>(_screenWidth) / static_cast<float>(_windowWidth);
    float y = pointsY * static_cast<float>(_screenHeight) / static_cast<float>(_windowHeight);
    return {x, static_cast<float>(_screenHeight) - y};
}

// The inverse of ToScreen, cut to whole points: with the same sizes, screen (160, 270) gives 320
// and 720 - 540 = 180. The fraction of y is dropped before the flip.
void Input::ToWindowPoints(Vec2 screen, int& pointsX, int& pointsY) const {
    // The ratio first: where points are pixels it is exactly 1 and the pixels pass unchanged.
    const float xPointsPerPixel = static_cast<float>(_windowWidth) / static_cast<float>(_screenWidth);
    const float yPointsPerPixel = static_cast<float>(_windowHeight) / static_cast<float>(_screenHeight);
    pointsX = static_cast<int>(screen.x * xPointsPerPixel);
    pointsY = _windowHeight - static_cast<int>(screen.y * yPointsPerPixel);
}

// Finger positions come as fractions of the window with y down, so the window size is not needed:
// (0.25, 0.25) on a 640x360 screen is (160, 270).
Vec2 Input::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(_screenWidth), (1.0f - y) * static_cast<float>(_screenHeight)};
}

// The order matters: touches age first and postponed changes are applied last, so those changes
// count as news of the new frame and are not wiped by the ageing. _buttonHeld is a lasting state
// and is not cleared here.
void Input::NewFrame() {
    std::erase_if(_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& touch : _touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
    _buttonPressed = false;
    _buttonReleased = false;
    _backPressed = false;
    _fullscreenToggle = false;
    _text.clear();
    _wheel = {};
    _backspaces = 0;
    _enter = false;
    ApplyPending();
}

Touch* Input::Find(int fingerId) {
    for (Touch& touch : _touches) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

// Tries the change at once, so between calls _pending holds just the postponed ones. A new change
// goes behind them, which keeps each finger's changes in order.
void Input::Queue(int fingerId, TouchPhase phase, Vec2 position) {
    _pending.push_back({fingerId, phase, position});
    ApplyPending();
}

void Input::ApplyPending() {
    // Applies queued changes in order; a change that would hide one already reported this frame
    // (an end right after a begin, a new begin after an end) waits for the next frame.
    std::vector<Pending> later;
    // Once one change of a finger is postponed, its later ones must wait too, or they would
    // overtake it. Press, release, press within one frame is reported as began, ended and began
    // over three frames. Other fingers are not held up.
    std::vector<int> blocked;
    for (const Pending& change : _pending) {
        if (std::find(blocked.begin(), blocked.end(), change.fingerId) != blocked.end()) {
            later.push_back(change);
            continue;
        }
        Touch* touch = Find(change.fingerId);
        switch (change.phase) {
            case TouchPhase::Began:
                if (touch != nullptr && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)) {
                    later.push_back(change);
                    blocked.push_back(change.fingerId);
                    break;
                }
                // A second begin for a finger that is already down is ignored, so a finger id
                // appears at most once in _touches.
                if (touch == nullptr) {
                    _touches.push_back({change.fingerId, change.position, {}, TouchPhase::Began});
                    _lastPointerPosition = _touches.front().position;
                }
                break;
            case TouchPhase::Moved:
                if (touch == nullptr || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
                    break;
                }
                // Several moves in one frame add up: 3 pixels and then 4 the same way give a delta
                // of 7.
                touch->deltaPosition += change.position - touch->position;
                touch->position = change.position;
                // A touch that began this frame keeps that phase even when it moves, so readers
                // still see the press. Its position and delta are updated all the same.
                if (touch->phase != TouchPhase::Began) {
                    touch->phase = TouchPhase::Moved;
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // An end without a live touch is dropped, for example a lift that arrives after
                // the touch was cancelled.
                if (touch == nullptr || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
                    break;
                }
                if (touch->phase == TouchPhase::Began) {
                    later.push_back(change);
                    blocked.push_back(change.fingerId);
                    break;
                }
                touch->deltaPosition += change.position - touch->position;
                touch->position = change.position;
                touch->phase = change.phase;
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    _pending = std::move(later);
    // With no touch left, the last known position stays, so PointerPosition still answers after a
    // release.
    if (!_touches.empty()) {
        _lastPointerPosition = _touches.front().position;
    }
}

// The touches stay in the list as cancelled until the next NewFrame, so readers get to see the
// cancellation. Changes still waiting are thrown away, including a postponed press.
void Input::CancelAllTouches() {
    _pending.clear();
    // Fingers still on the glass are forgotten: their later moves and lifts belong to no touch.
    _fingerIds.clear();
    for (Touch& touch : _touches) {
        if (touch.phase != TouchPhase::Ended) {
            touch.phase = TouchPhase::Canceled;
        }
    }
    // With the flag cleared, HandleEvent ignores mouse drags and the button's release until a new
    // press.
    _mouseDown = false;
    // A held button is reported as released in this frame. The later key-up then finds _buttonHeld
    // false and does not report it again.
    _buttonReleased = _buttonHeld;
    _buttonHeld = false;
}

// Returns -1 for an unknown finger unless `create` is set. Only a finger going down creates an
// entry, so moves and lifts of forgotten fingers start nothing.
int Input::FingerIdFor(long long sdlFinger, bool create) {
    for (const auto& [finger, id] : _fingerIds) {
        if (finger == sdlFinger) {
            return id;
        }
    }
    if (!create) {
        return -1;
    }
    // Ids are small and reused once a finger is gone, like a phone's.
    int id = 1;
    // Takes the smallest free id: with 1 and 3 in use, the next finger gets 2. Id 0 belongs to the
    // mouse.
    while (std::any_of(_fingerIds.begin(), _fingerIds.end(), [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    _fingerIds.emplace_back(sdlFinger, id);
    return id;
}

void Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report touches as mouse events marked SDL_TOUCH_MOUSEID. They are
            // skipped here and below, because the finger events already carry the same touch and
            // it would count twice.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                Queue(0, TouchPhase::Began,
                      ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // The mouse position is followed with no button down as well, since the wheel needs to
            // know what it is over.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                _mousePosition = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            }
            if (event.motion.which != SDL_TOUCH_MOUSEID && _mouseDown) {
                Queue(0, TouchPhase::Moved,
                      ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                Queue(0, TouchPhase::Ended,
                      ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel reports opposite signs; turning them back gives the deltas one
                // meaning on every setting.
                float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                _wheel += Vec2{event.wheel.preciseX, event.wheel.preciseY} * direction;
            }
            break;
        case SDL_FINGERDOWN:
            Queue(FingerIdFor(static_cast<long long>(event.tfinger.fingerId), true), TouchPhase::Began,
                  FromNormalised(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            int id = FingerIdFor(static_cast<long long>(event.tfinger.fingerId), false);
            if (id > 0) {
                Queue(id, TouchPhase::Moved, FromNormalised(event.tfinger.x, event.tfinger.y));
            }
            break;
        }
        case SDL_FINGERUP: {
            int id = FingerIdFor(static_cast<long long>(event.tfinger.fingerId), false);
            if (id > 0) {
                Queue(id, TouchPhase::Ended, FromNormalised(event.tfinger.x, event.tfinger.y));
                // The id is free at once, even if the end itself was postponed. A new finger may
                // take it in the same frame; its begin then waits in ApplyPending behind that end.
                std::erase_if(_fingerIds, [id](const auto& entry) { return entry.second == id; });
            }
            break;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is ignored for all keys, so holding backspace counts as one press.
            if (event.key.repeat != 0) {
                break;
            }
            switch (event.key.keysym.sym) {
                case SDLK_SPACE:
                    _buttonPressed = !_buttonHeld;
                    _buttonHeld = true;
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    _backPressed = true;
                    break;
                case SDLK_F11:
                    _fullscreenToggle = true;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if ((event.key.keysym.mod & KMOD_ALT) != 0) {
                        _fullscreenToggle = true;
                    } else {
                        _enter = true;
                    }
                    break;
                case SDLK_BACKSPACE:
                    ++_backspaces;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_SPACE && _buttonHeld) {
                _buttonHeld = false;
                _buttonReleased = true;
            }
            break;
        case SDL_TEXTINPUT:
            _text += event.text.text;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                CancelAllTouches();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            CancelAllTouches();
            break;
        default:
            break;
    }
}

const Touch* Input::GetTouch(int index) const {
    if (index < 0 || index >= static_cast<int>(_touches.size())) {
        return nullptr;
    }
    return &_touches[static_cast<std::size_t>(index)];
}

// Judges the front touch alone: a second finger landing while the first is still tracked is not a
// pointer press.
bool Input::PointerPressedThisFrame() const {
    return !_touches.empty() && _touches.front().phase == TouchPhase::Began;
}

bool Input::PointerReleasedThisFrame() const {
    return !_touches.empty() &&
           (_touches.front().phase == TouchPhase::Ended || _touches.front().phase == TouchPhase::Canceled);
}

bool Input::PointerHeld() const {
    return !_touches.empty() && _touches.front().phase != TouchPhase::Ended &&
           _touches.front().phase != TouchPhase::Canceled;
}

}  // namespace zk
