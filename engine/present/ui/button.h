#pragma once
// A button: pressed while a touch that began on it is held, clicked when that touch is released
// over it (not after the touch turned into a drag, not when released elsewhere). It reacts only while
// interactable, enabled and inside canvas groups that are interactable; otherwise it still catches
// touches (nothing under it is pressed) but ignores them. Its target graphic is tinted by state.

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/pointer_handlers.h"

namespace zk {

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.6f};

    Event<> OnClick;
    Event<> OnPress;
    Event<> OnRelease;

    void Awake() override;
    void OnDisable() override;

    // Interactable, enabled and active, and allowed by every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    // The graphic tinted by state (the Image on the same object unless set).
    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* graphic) { _target = graphic; }
    // `base` tinted for the current state.
    Color TintFor(Color base) const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

  private:
    Ref<Graphic> _target;
    bool _pressed = false;
};

}  // namespace zk
