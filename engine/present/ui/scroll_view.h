#pragma once
// A scroll view: drag its content inside the viewport (vertically and/or horizontally), let it glide
// on with inertia, spring back from the edges (elastic) or stop at them (clamped). StopMovement()
// ends any motion at once; disabling the component, or both axes, switches scrolling off. The content
// must be a child of the viewport (the view's own rectangle unless set).

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/present/ui/pointer_handlers.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_physics.h"

namespace zk {

class ScrollView : public Component, public DragHandler, public PointerHandler, public ScrollHandler {
  public:
    bool horizontal = false;
    bool vertical = true;
    ui::MovementType movementType = ui::MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Canvas units one wheel notch moves the content.
    float scrollSensitivity = 40;

    // Raised with the content position whenever it moves.
    Event<Vec2> OnValueChanged;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetContent(RectTransform* content) { _content = content; }
    RectTransform* Content() const { return _content.Get(); }
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    RectTransform* Viewport() const;

    void StopMovement() { _physics.Stop(); }
    Vec2 Velocity() const { return _physics.velocity; }
    void SetVelocity(Vec2 velocity) { _physics.velocity = velocity; }
    bool IsDragging() const { return _physics.Dragging(); }

    // Advances the motion by `dt` seconds (LateUpdate does this with the frame's unscaled time).
    void Step(float dt);

    bool CanDrag() const override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    // A touch landing on a gliding list stops it, as on a phone.
    void OnPointerDown(const PointerEvent& event) override;
    // The wheel moves the content within its bounds (turning it away shows what lies above).
    void OnScroll(Vec2 notches) override;

  private:
    void SyncSettings();
    bool Bounds(ui::ScrollBounds& view, ui::ScrollBounds& content) const;
    Vec2 PointerInViewport(Vec2 screen) const;
    void MoveContent(Vec2 position);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    ui::ScrollPhysics _physics;
};

}  // namespace zk
