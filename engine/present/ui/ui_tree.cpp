/*
 * Walks a canvas's object tree to lay it out, draw it and collect touch targets. Walk goes from
 * parent to child and hands down the transform, the group alpha, touch blocking and the clip;
 * DrawCanvasTree and CollectHitTargets supply what happens at each object. HitTest then searches
 * the collected list from its end, so the object drawn last wins. LocalToScreen takes the other
 * direction, climbing from one object to its canvas and composing the matrix on the way back, so
 * it works without a walk.
 */
#include "engine/present/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/world/camera.h"
#include "engine/present/world/sprite_renderer.h"

namespace zk::ui {

namespace {

// Applied to a point from right to left: scale, then rotation, then translation.
gfx::Affine2 LocalTrs(const GameObject& object) {
    const Transform& transform = object.GetTransform();
    Vec3 position = transform.LocalPosition();
    Vec3 scale = transform.LocalScale();
    return gfx::Affine2::Translate(position.x, position.y) * gfx::Affine2::Rotate(transform.LocalRotation()) *
           gfx::Affine2::Scale(scale.x, scale.y);
}

Rect2 RectOf(const GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    // Objects without a RectTransform get an empty rectangle, though their children are still
    // visited.
    return rect != nullptr ? rect->Rect() : Rect2{};
}

// A rotated rectangle yields the upright box around its four corners, which is larger than the
// rectangle itself.
gfx::RectF ScreenBounds(const gfx::Affine2& toScreen, const Rect2& rect) {
    gfx::Point corners[4] = {toScreen.Apply({rect.x, rect.y}), toScreen.Apply({rect.XMax(), rect.y}),
                             toScreen.Apply({rect.XMax(), rect.YMax()}), toScreen.Apply({rect.x, rect.YMax()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const gfx::Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

gfx::RectF Intersect(const gfx::RectF& a, const gfx::RectF& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w);
    float y1 = std::min(a.y + a.h, b.y + b.h);
    // Areas that don't overlap give a size of 0 rather than a negative one: spans 0 to 10 and 20
    // to 30 start at 20 with width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What an object passes to its children, copied at each level so siblings don't affect each other.
// `clip` is in screen pixels and is filled in only when collecting touch targets; drawing keeps
// its clips on the draw list.
struct WalkState {
    gfx::Affine2 toScreen;
    float alpha = 1;
    bool blocks = true;
    std::optional<gfx::RectF> clip;
};

// Visits the object and its active children top-down, laying out each rectangle first.
// `visit(object, state)` returns the state for the children; `leave(object, state)` runs after them.
template <typename Visit, typename Leave>
void Walk(GameObject& object, WalkState state, bool isRoot, Visit& visit, Leave& leave) {
    // Skips the whole subtree, including both `visit` and `leave`.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // The caller's matrix already covers the root, so applying its own transform would count it
    // twice.
    if (!isRoot) {
        if (const auto* rect = object.GetComponent<RectTransform>()) {
            // Must come before LocalTrs, which reads the transform, and after the parent's layout,
            // which the top-down order provides.
            rect->ApplyLayout();
        }
        state.toScreen = state.toScreen * LocalTrs(object);
    }
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->Enabled()) {
            continue;
        }
        float alpha = std::clamp(group->alpha, 0.0f, 1.0f);
        // Nested groups multiply, so 0.5 inside 0.5 gives 0.25; a group that ignores its parents
        // starts again at its own 0.5.
        state.alpha = group->ignoreParentGroups ? alpha : state.alpha * alpha;
        state.blocks = group->ignoreParentGroups ? group->blocksRaycasts : state.blocks && group->blocksRaycasts;
    }
    // Visiting before the children puts a parent beneath them and ahead of them in the target
    // list.
    WalkState inner = visit(object, state);
    for (GameObject* child : object.Children()) {
        Walk(*child, inner, false, visit, leave);
    }
    leave(object, inner);
}

std::optional<gfx::RectF> MaskClip(const GameObject& object, const WalkState& state) {
    const auto* mask = object.GetComponent<RectMask>();
    if (mask == nullptr || !mask->Enabled()) {
        return state.clip;
    }
    gfx::RectF bounds = ScreenBounds(state.toScreen, RectOf(object));
    // Nested masks narrow the area to what they share.
    return state.clip ? Intersect(*state.clip, bounds) : bounds;
}

}  // namespace

gfx::Affine2 OverlayRootToScreen(const Canvas& canvas) {
    float scale = canvas.ScaleFactor();
    Vec2 size = canvas.CanvasSize();
    Vec2 pivot{0.5f, 0.5f};
    if (const auto* rect = canvas.Owner().GetComponent<RectTransform>()) {
        pivot = rect->Pivot();
    }
    // Shifts the origin from the pivot to the lower left corner, then scales: a canvas of 1280 ×
    // 720 with a centred pivot at scale 1.5 puts its origin at pixel (960, 540).
    return gfx::Affine2::Scale(scale, scale) * gfx::Affine2::Translate(pivot.x * size.x, pivot.y * size.y);
}

gfx::Affine2 LocalToScreen(const GameObject& object) {
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const auto* canvas = o->GetComponent<Canvas>()) {
            root = canvas;
            if (canvas->renderMode == CanvasRenderMode::WorldSpace || canvas->IsRootOverlay()) {
                // Stops before adding the canvas to the chain, since its own matrix is built
                // separately below. Nested canvases don't stop the climb and count as ordinary
                // links.
                break;
            }
        }
        chain.push_back(o);
    }
    if (root == nullptr) {
        return {};
    }
    gfx::Affine2 matrix;
    if (root->renderMode == CanvasRenderMode::WorldSpace) {
        Camera* camera = Camera::Main(root->GetEngine());
        if (camera == nullptr) {
            return {};
        }
        CameraView view = camera->View();
        // Camera rows run downwards while screen positions run upwards, so row 100 of 720 becomes
        // 620.
        gfx::Affine2 flip{1, 0, 0, -1, 0, static_cast<float>(view.pixelHeight)};
        matrix = flip * view.PlaneToPixels(root->Owner().GetTransform().Position().z) * WorldMatrix(root->Owner());
    } else {
        matrix = OverlayRootToScreen(*root);
    }
    // The chain was gathered from the object upwards, so going backwards lays out and multiplies
    // each parent before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* rect = (*it)->GetComponent<RectTransform>()) {
            rect->ApplyLayout();
        }
        matrix = matrix * LocalTrs(**it);
    }
    return matrix;
}

Vec2 ScreenToLocal(const GameObject& object, Vec2 screen) {
    gfx::Point local = LocalToScreen(object).Inverse().Apply({screen.x, screen.y});
    return {local.x, local.y};
}

bool ContainsScreenPoint(const GameObject& object, Vec2 screen) {
    return RectOf(object).Contains(ScreenToLocal(object, screen));
}

void DrawCanvasTree(Canvas& canvas, const gfx::Affine2& rootToScreen, float screenHeight, gfx::DrawList& draw,
                    text::TextCache& texts) {
    // The walk works with y up; this turns its result into the renderer's downward rows.
    gfx::Affine2 flip{1, 0, 0, -1, 0, screenHeight};
    auto visit = [&](GameObject& object, WalkState state) {
        gfx::Affine2 toPixels = flip * state.toScreen;
        Rect2 rect = RectOf(object);
        for (Component* component : object.AllComponents()) {
            auto* graphic = dynamic_cast<Graphic*>(component);
            if (graphic == nullptr || !graphic->Enabled()) {
                continue;
            }
            // Laid out even when invisible, so a label's width is known before it fades in.
            draw.SetTransform(toPixels);
            // The uniform scale tells graphics how many pixels a canvas unit covers, which text
            // uses to choose its glyph size.
            UiDrawContext context{draw, texts, state.alpha, toPixels.UniformScale()};
            graphic->DrawUi(context, rect);
        }
        // Pushed after the object's own graphics, so the mask clips only its children.
        if (const auto* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->Enabled()) {
            // Set again because an object without enabled graphics hasn't set its transform yet.
            draw.SetTransform(toPixels);
            draw.PushClip({rect.x, rect.y, rect.width, rect.height});
        }
        return state;
    };
    auto leave = [&](GameObject& object, const WalkState&) {
        // The same test as in `visit`, so pushes and pops stay paired as long as the mask's state
        // doesn't change while its children are drawn.
        if (const auto* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->Enabled()) {
            draw.PopClip();
        }
    };
    Walk(canvas.Owner(), WalkState{rootToScreen, 1, true, std::nullopt}, true, visit, leave);
}

void CollectHitTargets(Canvas& canvas, const gfx::Affine2& rootToScreen, std::vector<HitTarget>& out) {
    auto visit = [&](GameObject& object, WalkState state) {
        // Only this object's targets are skipped; the walk goes on, because a group further down
        // that ignores its parents can turn touches back on.
        if (state.blocks) {
            Rect2 rect = RectOf(object);
            for (Component* component : object.AllComponents()) {
                auto* graphic = dynamic_cast<Graphic*>(component);
                // Alpha isn't considered, so a fully transparent graphic still catches touches.
                if (graphic != nullptr && graphic->Enabled() && graphic->raycastTarget) {
                    out.push_back({Ref<Graphic>(graphic), state.toScreen.Inverse(), rect, state.clip});
                }
            }
        }
        // Updated after this object's targets are stored, so a mask limits its children but not
        // itself, just as in drawing.
        state.clip = MaskClip(object, state);
        return state;
    };
    auto leave = [](GameObject&, const WalkState&) {};
    Walk(canvas.Owner(), WalkState{rootToScreen, 1, true, std::nullopt}, true, visit, leave);
}

Graphic* HitTest(const std::vector<HitTarget>& targets, Vec2 screen) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Graphic* graphic = it->graphic.Get();
        if (graphic == nullptr) {
            continue;
        }
        // The clip is tested in screen pixels and the rectangle in the target's own frame, so
        // rotated targets are hit by their true shape.
        if (it->clip && !it->clip->Contains(screen.x, screen.y)) {
            continue;
        }
        gfx::Point local = it->screenToLocal.Apply({screen.x, screen.y});
        if (it->rect.Contains({local.x, local.y})) {
            return graphic;
        }
    }
    return nullptr;
}

}  // namespace zk::ui
