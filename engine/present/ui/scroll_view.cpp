/*
 * Connects pointer events and the frame update to the scroll physics, and writes the resulting
 * positions to the content's rectangle. Each input handler that moves content, like Step, first
 * copies the public settings into the physics, then gathers both bounds in viewport space, and
 * ends in MoveContent, which raises the change event. A drag moves the content from OnDrag, while
 * LateUpdate keeps measuring its velocity, so releasing it turns into a glide.
 */
#include "engine/present/ui/scroll_view.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/ui_tree.h"

namespace zk {

void ScrollView::Awake() {
    if (Owner().GetComponent<RectTransform>() == nullptr) {
        Owner().AddComponent<RectTransform>();
    }
}

// Ends the drag as well as the motion, so later OnDrag calls are ignored until a new drag begins.
void ScrollView::OnDisable() {
    _physics.EndDrag();
    _physics.Stop();
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* viewport = _viewport.Get()) {
        return viewport;
    }
    return Owner().GetComponent<RectTransform>();
}

void ScrollView::SyncSettings() {
    _physics.settings.horizontal = horizontal;
    _physics.settings.vertical = vertical;
    _physics.settings.movement = movementType;
    _physics.settings.elasticity = elasticity;
    _physics.settings.inertia = inertia;
    _physics.settings.decelerationRate = decelerationRate;
}

bool ScrollView::Bounds(ui::ScrollBounds& view, ui::ScrollBounds& content) const {
    RectTransform* contentRect = _content.Get();
    RectTransform* viewport = Viewport();
    if (contentRect == nullptr || viewport == nullptr) {
        return false;
    }
    ui::Rect2 viewRect = viewport->Rect();
    view = {{viewRect.x, viewRect.y}, {viewRect.XMax(), viewRect.YMax()}};
    // Layout runs first, so the position and rectangle read below are current.
    contentRect->ApplyLayout();
    Vec2 at = contentRect->Owner().GetTransform().LocalPosition().XY();
    ui::Rect2 rect = contentRect->Rect();
    Vec2 scale = contentRect->Owner().GetTransform().LocalScale().XY();
    // Maps the rectangle through local position and scale only, which gives viewport coordinates
    // as long as the content is a direct, unrotated child. With position -50, scale 2 and a lower
    // edge at -300, the minimum is -650.
    content = {{at.x + rect.x * scale.x, at.y + rect.y * scale.y},
               {at.x + rect.XMax() * scale.x, at.y + rect.YMax() * scale.y}};
    content = ui::ScrollPhysics::PadToView(content, view, contentRect->Pivot());
    return true;
}

Vec2 ScrollView::PointerInViewport(Vec2 screen) const {
    RectTransform* viewport = Viewport();
    return viewport != nullptr ? ui::ScreenToLocal(viewport->Owner(), screen) : screen;
}

void ScrollView::MoveContent(Vec2 position) {
    RectTransform* contentRect = _content.Get();
    // Step comes here each frame, so an unchanged position must not raise the event.
    if (contentRect == nullptr || position == contentRect->AnchoredPosition()) {
        return;
    }
    contentRect->SetAnchoredPosition(position);
    OnValueChanged.Invoke(position);
}

void ScrollView::Step(float dt) {
    SyncSettings();
    ui::ScrollBounds view;
    ui::ScrollBounds content;
    if (!Bounds(view, content)) {
        return;
    }
    // `_content` can be dereferenced because Bounds returned true.
    MoveContent(_physics.Step(dt, _content->AnchoredPosition(), view, content));
}

void ScrollView::LateUpdate() {
    // Unscaled time keeps scrolling independent of the game's time scale.
    Step(GetEngine().GetTime().UnscaledDeltaTime());
}

bool ScrollView::CanDrag() const {
    // The handlers below dereference `_content` on the strength of this check.
    return IsActiveAndEnabled() && (horizontal || vertical) && _content;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (!CanDrag()) {
        return;
    }
    SyncSettings();
    _physics.BeginDrag(PointerInViewport(event.position), _content->AnchoredPosition());
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!CanDrag() || !_physics.Dragging()) {
        return;
    }
    SyncSettings();
    ui::ScrollBounds view;
    ui::ScrollBounds content;
    if (!Bounds(view, content)) {
        return;
    }
    MoveContent(_physics.Drag(PointerInViewport(event.position), _content->AnchoredPosition(), view, content));
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    // Leaves the velocity alone, since it becomes the glide.
    _physics.EndDrag();
}

void ScrollView::OnPointerDown(const PointerEvent&) {
    if (IsActiveAndEnabled()) {
        // Only velocity is cleared; elastic content past an edge still springs back on the next
        // step.
        _physics.Stop();
    }
}

}  // namespace zk

namespace zk {

void ScrollView::OnScroll(Vec2 notches) {
    if (!CanDrag()) {
        return;
    }
    SyncSettings();
    ui::ScrollBounds view;
    ui::ScrollBounds content;
    if (!Bounds(view, content)) {
        return;
    }
    // One notch of +1 at sensitivity 40 moves the content 40 down, revealing what lies above.
    Vec2 delta{horizontal ? -notches.x * scrollSensitivity : 0.0f, vertical ? -notches.y * scrollSensitivity : 0.0f};
    if (horizontal && !vertical && delta.x == 0) {
        delta.x = notches.y * scrollSensitivity;  // a plain wheel scrolls a sideways list too
    }
    if (movementType != ui::MovementType::Unrestricted) {
        // Cuts the move at the edge, in elastic mode too: with 30 units left above, -40 gets +10
        // back and becomes -30.
        delta += _physics.Offset(view, content, delta);
    }
    // Otherwise a running glide would carry on from the new position.
    _physics.Stop();
    MoveContent(_content->AnchoredPosition() + delta);
}

}  // namespace zk
