#pragma once
// Walking a canvas's object tree: the layout pass, drawing and hit-testing share one walk so what
// is drawn is what catches touches. Screen positions are pixels, y up.

#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/present/gfx/draw_list.h"
#include "engine/present/text/text_cache.h"
#include "engine/present/ui/layout.h"

namespace zk {
class Canvas;
class GameObject;
class Graphic;
}  // namespace zk

namespace zk::ui {

// Maps a screen canvas's root frame (origin at its pivot, canvas units) to screen pixels.
gfx::Affine2 OverlayRootToScreen(const Canvas& canvas);
// Maps the local frame of a UI object (origin at its pivot) to screen pixels; for objects under a
// world canvas through the main camera. Identity when the object is under no canvas.
gfx::Affine2 LocalToScreen(const GameObject& object);
Vec2 ScreenToLocal(const GameObject& object, Vec2 screen);
// Whether a screen point falls inside the object's rectangle.
bool ContainsScreenPoint(const GameObject& object, Vec2 screen);

struct HitTarget {
    Ref<Graphic> graphic;
    gfx::Affine2 screenToLocal;
    Rect2 rect;
    std::optional<gfx::RectF> clip;  // screen rectangle the target is clipped to
};

// Lays out and draws the canvas's tree through `rootToScreen`; the renderer's rows go down from
// `screenHeight`.
void DrawCanvasTree(Canvas& canvas, const gfx::Affine2& rootToScreen, float screenHeight, gfx::DrawList& draw,
                    text::TextCache& texts);
// Lays out the tree and appends its touch targets in drawing order (topmost last).
void CollectHitTargets(Canvas& canvas, const gfx::Affine2& rootToScreen, std::vector<HitTarget>& out);
// The topmost target under `screen`, or null.
Graphic* HitTest(const std::vector<HitTarget>& targets, Vec2 screen);

}  // namespace zk::ui
