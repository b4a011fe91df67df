/*
 * Collects filled polygons and circles in the object's local units, widening one bounding box as
 * they come in, and draws them in the order added, so later shapes cover earlier ones. While
 * enabled it is registered with the presentation system, if there is one. Drawing maps local units
 * to pixels at the object's depth and skips the whole set when the box is off screen.
 */
#include "engine/present/world/shape_art.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/world/sprite_renderer.h"

namespace zk {

void ShapeArt::Grow(Vec2 p) {
    _min = {std::min(_min.x, p.x), std::min(_min.y, p.y)};
    _max = {std::max(_max.x, p.x), std::max(_max.y, p.y)};
}

void ShapeArt::AddPolygon(const std::vector<Vec2>& points, gfx::Rgba8 color) {
    // Rejected input leaves the bounds untouched too. A stored polygon therefore has at least
    // three points, which lets DrawWorld take an empty point list to mean a circle.
    if (points.size() < 3 || color.a == 0) return;
    Shape shape;
    shape.color = color;
    for (Vec2 p : points) {
        Grow(p);
        shape.points.push_back({p.x, p.y});
    }
    _shapes.push_back(std::move(shape));
}

void ShapeArt::AddRect(Vec2 min, Vec2 max, gfx::Rgba8 color) {
    AddPolygon({min, {max.x, min.y}, max, {min.x, max.y}}, color);
}

void ShapeArt::AddCircle(Vec2 centre, float radius, gfx::Rgba8 color) {
    if (radius <= 0 || color.a == 0) return;
    Grow({centre.x - radius, centre.y - radius});
    Grow({centre.x + radius, centre.y + radius});
    Shape shape;
    shape.centre = {centre.x, centre.y};
    shape.radius = radius;
    shape.color = color;
    _shapes.push_back(std::move(shape));
}

void ShapeArt::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Register(static_cast<WorldDrawable*>(this));
}

void ShapeArt::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Unregister(static_cast<WorldDrawable*>(this));
}

float ShapeArt::DrawZ() const {
    return Owner().GetTransform().Position().z;
}

void ShapeArt::DrawWorld(WorldDrawContext& context) {
    if (_shapes.empty()) return;
    // The right-hand matrix applies first: local to world, then world to pixels.
    const gfx::Affine2 toPixels = context.view.PlaneToPixels(DrawZ()) * WorldMatrix(Owner());
    // Off screen when the bounds' corners all lie beyond one side of it.
    const gfx::Point corners[] = {toPixels.Apply({_min.x, _min.y}), toPixels.Apply({_max.x, _min.y}),
                                  toPixels.Apply({_max.x, _max.y}), toPixels.Apply({_min.x, _max.y})};
    // Pixel y runs down, so top is the smallest y. Rotation can turn the box, so all four corners
    // are compared.
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const gfx::Point& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // On a 1280-pixel-wide view, left = 1290 skips drawing, while left = 1270 still draws.
    if (right < 0 || bottom < 0 || left > static_cast<float>(context.view.pixelWidth) ||
        top > static_cast<float>(context.view.pixelHeight)) {
        return;
    }
    context.draw.SetTransform(toPixels);
    for (const Shape& shape : _shapes) {
        if (shape.points.empty()) {
            context.draw.FillCircle(shape.centre, shape.radius, shape.color);
        } else {
            context.draw.FillPolygon(shape.points, shape.color);
        }
    }
}

}  // namespace zk
