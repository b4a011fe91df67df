#pragma once
// Turns touches into the car's one button: the first touch's beginning presses, its end releases;
// moving, stationary and cancelled touches change nothing. The space bar is the same button on desktop.
// While the no-connection blocker is shown, input does nothing (the car keeps its button state).

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace zk {

class Car;

class InputController : public Component {
  public:
    void SetTarget(Car& car) { _car = &car; }
    // Whether the network's no-connection blocker is up (the gameplay scene wires it); unset: never.
    void SetBlockerShown(std::function<bool()> shown) { _blockerShown = std::move(shown); }
    // Whether a touch beginning at a screen point (pixels, y up) belongs to an on-screen control (the pause
    // button) rather than the car: such a touch neither presses nor, when it ends, releases. Unset: none.
    void SetTouchIgnored(std::function<bool(Vec2)> ignored) { _touchIgnored = std::move(ignored); }

    void OnTouchStart();
    void OnTouchEnd();
    void Update() override;

  private:
    Ref<Car> _car;
    std::function<bool()> _blockerShown;
    std::function<bool(Vec2)> _touchIgnored;
    bool _ignoringTouch = false;  // the first touch began on a control
};

}  // namespace zk
