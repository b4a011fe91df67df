#pragma once
// Draws a sprite in the world at its object's transform: `size` world units across (scaled by the
// transform), around `pivot`. Hide and show by enabling or disabling the component.

#include "engine/core/component.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class SpriteRenderer : public Component, public WorldDrawable {
  public:
    Sprite sprite = Sprite::Rect();
    Color color = Color::White();
    Vec2 size{1, 1};  // world units, before the transform's scale
    Vec2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;  // higher draws later (on top)
    bool flipX = false;

    void OnEnable() override;
    void OnDisable() override;

    int SortingOrder() const override { return sortingOrder; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;
};

// The transform's world position, rotation and scale as a 2D map from local to world (x, y).
gfx::Affine2 WorldMatrix(const GameObject& object);

}  // namespace zk
