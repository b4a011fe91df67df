#include "engine/present/ui/layout.h"

#include <cmath>

namespace zk::ui {

Vec2 LayoutSize(const RectSpec& spec, Vec2 parentSize) {
    return {(spec.anchorMax.x - spec.anchorMin.x) * parentSize.x + spec.sizeDelta.x,
            (spec.anchorMax.y - spec.anchorMin.y) * parentSize.y + spec.sizeDelta.y};
}

Vec2 AnchorReference(const RectSpec& spec, Vec2 parentSize, Vec2 parentPivot) {
    // Anchor span in the parent's frame (origin at its lower-left corner), then the point the pivot sits
    // on inside that span, then moved to the parent's pivot as origin.
    Vec2 spanMin{spec.anchorMin.x * parentSize.x, spec.anchorMin.y * parentSize.y};
    Vec2 spanMax{spec.anchorMax.x * parentSize.x, spec.anchorMax.y * parentSize.y};
    Vec2 point{Lerp(spanMin.x, spanMax.x, spec.pivot.x), Lerp(spanMin.y, spanMax.y, spec.pivot.y)};
    return {point.x - parentPivot.x * parentSize.x, point.y - parentPivot.y * parentSize.y};
}

Vec2 LayoutPosition(const RectSpec& spec, Vec2 parentSize, Vec2 parentPivot) {
    return AnchorReference(spec, parentSize, parentPivot) + spec.anchoredPosition;
}

Rect2 LocalRect(Vec2 size, Vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

float CanvasScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) {
        return 1.0f;
    }
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

}  // namespace zk::ui
