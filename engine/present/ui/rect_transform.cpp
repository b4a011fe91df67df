/*
 * Keeps the layout spec and the Transform's local position in step, in both directions.
 * SyncFromTransform takes in moves made on the Transform, and ApplyLayout writes back the position
 * computed from the spec and the parent. Both rely on _lastWritten to tell an outside move from
 * the layout's own write.
 */
#include "engine/present/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"

namespace zk {

void RectTransform::Awake() {
    _lastWritten = Owner().GetTransform().LocalPosition().XY();
    // Leaves the anchored position to be derived at the first sync, from the anchors and parent of
    // that moment.
    _written = false;
}

void RectTransform::SyncFromTransform() const {
    Vec2 local = Owner().GetTransform().LocalPosition().XY();
    if (!_written) {
        // First look: whatever the Transform says is where the pivot is.
        _spec.anchoredPosition = local - ui::AnchorReference(_spec, ParentSize(), ParentPivot());
        _lastWritten = local;
        _written = true;
        return;
    }
    // If 10 was last written and a tween moved x to 15, an anchored x of 3 becomes 8.
    if (local != _lastWritten) {
        _spec.anchoredPosition += local - _lastWritten;
        _lastWritten = local;
    }
}

void RectTransform::ApplyLayout() const {
    // Must come first, or the write below would discard a move made on the Transform since the
    // last pass.
    SyncFromTransform();
    Vec2 local = ui::LayoutPosition(_spec, ParentSize(), ParentPivot());
    Transform& transform = Owner().GetTransform();
    if (local != transform.LocalPosition().XY()) {
        transform.SetLocalPosition({local.x, local.y, transform.LocalPosition().z});
    }
    _lastWritten = local;
}

Vec2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return _spec.anchoredPosition;
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    // Syncs before the change because a first sync derives the anchored position from the anchors,
    // and must see the old ones.
    SyncFromTransform();
    _spec.anchorMin = anchor;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    SyncFromTransform();
    _spec.anchorMax = anchor;
    ApplyLayout();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SyncFromTransform();
    _spec.anchorMin = min;
    _spec.anchorMax = max;
    ApplyLayout();
}

void RectTransform::SetPivot(Vec2 pivot) {
    SyncFromTransform();
    _spec.pivot = pivot;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    SyncFromTransform();
    _spec.sizeDelta = sizeDelta;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // Absorbs any pending move before the assignment replaces it; otherwise the sync inside
    // ApplyLayout would add that move to the new position.
    SyncFromTransform();
    _spec.anchoredPosition = position;
    ApplyLayout();
}

void RectTransform::Stretch() {
    SyncFromTransform();
    _spec.anchorMin = {0, 0};
    _spec.anchorMax = {1, 1};
    _spec.sizeDelta = {0, 0};
    _spec.anchoredPosition = {0, 0};
    ApplyLayout();
}

Vec2 RectTransform::Size() const {
    // A root overlay takes its size from the screen, so its anchors and size delta do not count.
    // Sizes below it build on this through ParentSize.
    if (const Canvas* canvas = Owner().GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootOverlay()) {
        return canvas->CanvasSize();
    }
    return ui::LayoutSize(_spec, ParentSize());
}

void RectTransform::SetSize(Vec2 size) {
    Vec2 parent = ParentSize();
    // Under a parent 400 wide with anchors 0 and 1, a width of 300 needs a size delta of -100.
    SetSizeDelta({size.x - (_spec.anchorMax.x - _spec.anchorMin.x) * parent.x,
                  size.y - (_spec.anchorMax.y - _spec.anchorMin.y) * parent.y});
}

ui::Rect2 RectTransform::Rect() const {
    return ui::LocalRect(Size(), _spec.pivot);
}

ui::RectSpec RectTransform::Spec() const {
    SyncFromTransform();
    return _spec;
}

Vec2 RectTransform::ParentSize() const {
    const GameObject* parent = Owner().Parent();
    if (parent == nullptr) {
        return {};
    }
    const auto* rect = parent->GetComponent<RectTransform>();
    return rect != nullptr ? rect->Size() : Vec2{};
}

Vec2 RectTransform::ParentPivot() const {
    const GameObject* parent = Owner().Parent();
    const auto* rect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
    // The fallback pivot has no effect on the position, because ParentSize is zero in the same
    // cases.
    return rect != nullptr ? rect->Pivot() : Vec2{0.5f, 0.5f};
}

}  // namespace zk
