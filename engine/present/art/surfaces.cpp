/*
 * Builds panels, buttons and badges from rounded rectangles and circles layered back to front on a
 * DrawList. The functions keep no state between calls. Shadow, lip, sheen and rim follow the
 * face's alpha, so a fading surface fades as a whole. With y up, subtracting depth moves a shape
 * down.
 */
#include "engine/present/art/surfaces.h"

#include <algorithm>

#include "engine/present/art/palette.h"

namespace zk::art {

void DrawPanel(gfx::DrawList& draw, gfx::RectF rect, float radius, gfx::Rgba8 face, float depth) {
    gfx::Rgba8 shadow = palette::SHADOW;
    shadow.a = static_cast<std::uint8_t>(shadow.a * face.a / 255);
    // Three growing, fainter layers imitate a blur. At depth 6 with an opaque face they grow by 0,
    // 2 and 4 and have alpha 35, 23 and 17.
    for (int i = 0; i < 3; ++i) {
        float grow = static_cast<float>(i) * depth / 3;
        gfx::Rgba8 layer = shadow;
        layer.a = static_cast<std::uint8_t>(layer.a / (i + 2));
        draw.FillRoundedRect({rect.x - grow, rect.y - depth - grow, rect.w + 2 * grow, rect.h + 2 * grow},
                             radius + grow, layer);
    }
    draw.FillRoundedRect(rect, radius, face);
}

void DrawButtonFace(gfx::DrawList& draw, gfx::RectF rect, float radius, gfx::Rgba8 face, bool pressed, float depth) {
    gfx::Rgba8 lip = palette::Shade(face, 0.72f);
    // At depth 6 a pressed face drops by 4.5, leaving 1.5 of the lip visible.
    float lift = pressed ? depth * 0.25f : depth;
    draw.FillRoundedRect({rect.x, rect.y - depth, rect.w, rect.h}, radius, lip);
    gfx::RectF top{rect.x, rect.y - depth + lift, rect.w, rect.h};
    draw.FillRoundedRect(top, radius, face);
    // A light band on the upper half gives the flat face a little depth.
    gfx::Rgba8 sheen{255, 255, 255, static_cast<std::uint8_t>(34 * face.a / 255)};
    float inset = std::min(radius * 0.5f, top.h * 0.2f);
    draw.FillRoundedRect({top.x + inset, top.y + top.h * 0.52f, top.w - 2 * inset, top.h * 0.4f},
                         std::max(0.0f, radius - inset), sheen);
}

void DrawBadge(gfx::DrawList& draw, gfx::Point centre, float radius, gfx::Rgba8 face) {
    gfx::Rgba8 rim{255, 255, 255, face.a};
    draw.FillCircle(centre, radius, rim);
    draw.FillCircle(centre, radius * 0.82f, face);
}

}  // namespace zk::art
