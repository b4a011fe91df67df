/*
 * Turns pointer events into press, release and click events around one pressed flag. A press sets
 * the flag, a release or a disable clears it, and TintFor reads it when the target image draws.
 */
#include "engine/present/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"

namespace zk {

void Button::Awake() {
    if (!_target) {
        _target = Owner().GetComponent<Image>();
    }
}

void Button::OnDisable() {
    // Raises no OnRelease; a pointer up that arrives later finds the flag clear and is ignored.
    _pressed = false;
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(Owner());
}

Color Button::TintFor(Color base) const {
    Color state = !IsInteractable() ? disabledColor : _pressed ? pressedColor : normalColor;
    return {base.r * state.r, base.g * state.g, base.b * state.b, base.a * state.a};
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) {
        return;
    }
    _pressed = true;
    OnPress.Invoke();
}

void Button::OnPointerUp(const PointerEvent&) {
    // Interactability is not checked here, so a button made non-interactable while held still
    // raises OnRelease.
    if (!_pressed) {
        return;
    }
    _pressed = false;
    OnRelease.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) {
        OnClick.Invoke();
    }
}

}  // namespace zk
