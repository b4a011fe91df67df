#pragma once
// The flat look's surfaces, drawn with a DrawList in any local frame (y up): panels with a soft
// drop shadow, buttons with a darker lip that sinks when pressed, round badges.

#include "engine/present/gfx/draw_list.h"

namespace zk::art {

// A panel: a rounded face over a soft shadow offset downwards by `depth`.
void DrawPanel(gfx::DrawList& draw, gfx::RectF rect, float radius, gfx::Rgba8 face, float depth = 6);
// A button face with a lip `depth` deep below it; pressed buttons sit on their lip.
void DrawButtonFace(gfx::DrawList& draw, gfx::RectF rect, float radius, gfx::Rgba8 face, bool pressed, float depth = 6);
// A round badge (for counts and notices) with a white rim.
void DrawBadge(gfx::DrawList& draw, gfx::Point centre, float radius, gfx::Rgba8 face);

}  // namespace zk::art
