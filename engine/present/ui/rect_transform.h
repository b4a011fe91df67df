#pragma once
// The UI rectangle of an object (see ui/layout.h for the maths). The object's Transform holds the
// result: its local position is the pivot's position relative to the parent rectangle's pivot, in
// canvas units, and its scale and rotation apply to the rectangle and everything under it.
//
// The anchored position is the truth across layout passes: moving the object's Transform (a tween
// on its position, say) moves the anchored position by the same amount, and a parent that changes
// size (a resized window) keeps the anchored position while the local position follows the anchors.

#include "engine/core/component.h"
#include "engine/present/ui/layout.h"

namespace zk {

class RectTransform : public Component {
  public:
    void Awake() override;

    Vec2 AnchorMin() const { return _spec.anchorMin; }
    Vec2 AnchorMax() const { return _spec.anchorMax; }
    Vec2 Pivot() const { return _spec.pivot; }
    Vec2 SizeDelta() const { return _spec.sizeDelta; }
    Vec2 AnchoredPosition() const;

    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetSizeDelta(Vec2 sizeDelta);
    void SetAnchoredPosition(Vec2 position);
    // Fills the parent (anchors 0..1, no size delta, centred).
    void Stretch();

    // Width and height in canvas units.
    Vec2 Size() const;
    // Sets the size delta so that Size() becomes `size` with the current anchors.
    void SetSize(Vec2 size);
    // The rectangle around the pivot in local units (lower-left corner and size).
    ui::Rect2 Rect() const;
    ui::RectSpec Spec() const;

    // Writes the layout into the Transform (the presentation system does this every frame).
    void ApplyLayout() const;

  private:
    void SyncFromTransform() const;
    Vec2 ParentSize() const;
    Vec2 ParentPivot() const;

    mutable ui::RectSpec _spec;
    mutable Vec2 _lastWritten;
    mutable bool _written = false;
};

}  // namespace zk
