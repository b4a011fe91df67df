/*
 * Polls the input in Update and passes presses and releases on to the target car. The button and
 * the first touch share OnTouchStart and OnTouchEnd, which do nothing without a live car.
 */
#include "game/race/present/input_controller.h"

#include "engine/core/engine.h"
#include "engine/present/input/input.h"
#include "engine/present/present_system.h"
#include "game/race/car.h"

namespace zk {

void InputController::OnTouchStart() {
    if (Car* car = _car.Get()) car->InputDown();
}

void InputController::OnTouchEnd() {
    if (Car* car = _car.Get()) car->InputUp();
}

void InputController::Update() {
    if (_blockerShown && _blockerShown()) return;
    auto* present = GetEngine().GetSystem<PresentSystem>();
    if (present == nullptr || !_car) return;
    const Input& input = present->GetInput();
    if (input.ButtonPressedThisFrame()) OnTouchStart();
    if (input.ButtonReleasedThisFrame()) OnTouchEnd();
    const Touch* first = input.GetTouch(0);
    if (first == nullptr) return;
    if (first->phase == TouchPhase::Began) {
        // Decided once at the touch's beginning and kept until its end, so a finger sliding off a
        // control cannot release a press it never made.
        _ignoringTouch = _touchIgnored && _touchIgnored(first->position);
        if (!_ignoringTouch) OnTouchStart();
    }
    if (first->phase == TouchPhase::Ended) {
        if (!_ignoringTouch) OnTouchEnd();
        _ignoringTouch = false;
    }
}

}  // namespace zk
