#pragma once
// A picture made of flat-coloured shapes (polygons and circles) in its object's local frame, drawn at the
// object's transform (so moving and turning pieces carry it along) in the order they were added, and
// skipped while its bounds are off screen. For level pieces and props drawn in code.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/gfx/draw_list.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class ShapeArt : public Component, public WorldDrawable {
  public:
    int sortingOrder = 0;

    // Any simple polygon (local units, either winding).
    void AddPolygon(const std::vector<Vec2>& points, gfx::Rgba8 color);
    void AddRect(Vec2 min, Vec2 max, gfx::Rgba8 color);
    void AddCircle(Vec2 centre, float radius, gfx::Rgba8 color);
    std::size_t ShapeCount() const { return _shapes.size(); }

    void OnEnable() override;
    void OnDisable() override;
    int SortingOrder() const override { return sortingOrder; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    struct Shape {
        std::vector<gfx::Point> points;  // a polygon; empty for a circle
        gfx::Point centre;
        float radius = 0;
        gfx::Rgba8 color;
    };
    void Grow(Vec2 p);

    std::vector<Shape> _shapes;
    Vec2 _min{1e30f, 1e30f}, _max{-1e30f, -1e30f};
};

}  // namespace zk
