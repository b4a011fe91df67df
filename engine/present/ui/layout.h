#pragma once
// Rectangle layout maths of the UI, free of components so it can be checked on its own.
//
// A rectangle is placed in its parent by anchors (fractions of the parent's size; equal anchors
// fix the size, apart anchors stretch it), a size delta (added to the anchored span), a pivot
// (fractions of its own size: where its position refers to) and an anchored position (the pivot's
// offset from the anchor point). Units are canvas units; y up.

#include "engine/core/math.h"

namespace zk::ui {

struct RectSpec {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
};

// The rectangle's size inside a parent of `parentSize`.
Vec2 LayoutSize(const RectSpec& spec, Vec2 parentSize);
// The anchor reference point (where anchoredPosition 0 puts the pivot), relative to the parent's pivot.
Vec2 AnchorReference(const RectSpec& spec, Vec2 parentSize, Vec2 parentPivot);
// The pivot's position relative to the parent's pivot: AnchorReference + anchoredPosition.
Vec2 LayoutPosition(const RectSpec& spec, Vec2 parentSize, Vec2 parentPivot);

struct Rect2 {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// The rectangle around its own pivot (x, y is the lower-left corner relative to the pivot).
Rect2 LocalRect(Vec2 size, Vec2 pivot);

// Screen pixels per canvas unit for a canvas with `reference` resolution on a `screen`: the width
// ratio and the height ratio blended on a log scale by `match` (0 = follow the width, 1 = the height).
float CanvasScaleFactor(Vec2 screen, Vec2 reference, float match);

}  // namespace zk::ui
