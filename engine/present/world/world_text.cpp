/*
 * Draws a text label on a world plane, rasterised at about the size it will have on screen.
 * DrawWorld works out the pixels per world unit, asks the text cache for a texture of that size,
 * then scales the texture's measurements back to world units. The width it finds is kept for
 * RenderedWidth, which therefore lags behind changes until the next draw.
 */
#include "engine/present/world/world_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/world/sprite_renderer.h"

namespace zk {

void WorldText::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Register(static_cast<WorldDrawable*>(this));
    }
}

void WorldText::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Unregister(static_cast<WorldDrawable*>(this));
    }
}

float WorldText::DrawZ() const {
    return Owner().GetTransform().Position().z;
}

void WorldText::DrawWorld(WorldDrawContext& context) {
    gfx::Affine2 toPixels = context.view.PlaneToPixels(DrawZ()) * WorldMatrix(Owner());
    float pixelsPerUnit = toPixels.UniformScale();
    if (text.empty() || pixelsPerUnit <= 0) {
        _renderedWidth = 0;
        return;
    }
    text::TextStyle style;
    // The line height is fontSize; the font's pixel size is a little smaller than its line height.
    style.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit / 1.17f)), 4, 400);
    style.bold = bold;
    style.align = align;
    // The text is rendered opaque and the alpha comes in through the tint below, so a fading label
    // asks the cache for the same entry each frame.
    Color opaque = color.WithAlpha(1);
    const text::RenderedText& rendered = context.texts.Get(text, style, ToRgba8(opaque));
    float width = rendered.block.width / pixelsPerUnit;
    float height = rendered.block.height / pixelsPerUnit;
    _renderedWidth = width;
    // The object's position is the left edge, the right edge or the middle of the text.
    float x = align == text::HorizontalAlign::Left ? 0 : align == text::HorizontalAlign::Right ? -width : -width / 2;
    context.draw.SetTransform(toPixels);
    context.draw.DrawTexture(rendered.texture.get(), {x, -height / 2, width, height}, {0, 0, 1, 1},
                             ToRgba8(Color(1, 1, 1, color.a)));
}

}  // namespace zk
