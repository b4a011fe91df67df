/*
 * Places a sprite in the world by chaining three maps: the sprite's local units to the world, the
 * world plane at its z to pixels, and the pivot offset inside the rectangle. The component is
 * registered for drawing only while enabled, and WorldMatrix also serves other world drawables.
 */
#include "engine/present/world/sprite_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"

namespace zk {

gfx::Affine2 WorldMatrix(const GameObject& object) {
    const Transform& transform = object.GetTransform();
    Vec3 position = transform.Position();
    Vec3 scale = transform.LossyScale();
    // The rightmost map applies first: scale, then rotate, then move.
    return gfx::Affine2::Translate(position.x, position.y) * gfx::Affine2::Rotate(transform.Rotation()) *
           gfx::Affine2::Scale(scale.x, scale.y);
}

void SpriteRenderer::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Register(static_cast<WorldDrawable*>(this));
    }
}

void SpriteRenderer::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Unregister(static_cast<WorldDrawable*>(this));
    }
}

float SpriteRenderer::DrawZ() const {
    return Owner().GetTransform().Position().z;
}

void SpriteRenderer::DrawWorld(WorldDrawContext& context) {
    gfx::Affine2 local = WorldMatrix(Owner());
    if (flipX) {
        // Multiplied on the right, the mirror acts in local space before the rotation, so the
        // sprite flips about its pivot.
        local = local * gfx::Affine2::Scale(-1, 1);
    }
    context.draw.SetTransform(context.view.PlaneToPixels(DrawZ()) * local);
    // The pivot ends up at the local origin: size 2 × 1 with pivot 0.5, 0.5 starts at -1, -0.5.
    gfx::RectF rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    DrawSprite(context.draw, sprite, rect, ToRgba8(color));
}

}  // namespace zk
