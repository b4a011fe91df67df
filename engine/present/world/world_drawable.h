#pragma once
// What the presentation system draws in the world, behind the screen canvases: sprite renderers,
// particle systems, world texts and world-space canvases. Drawn back to front by sorting order, then
// by depth (farther first), then in the order they were enabled.

#include "engine/present/gfx/draw_list.h"
#include "engine/present/text/text_cache.h"
#include "engine/present/world/camera.h"

namespace zk {

struct WorldDrawContext {
    gfx::DrawList& draw;
    const CameraView& view;
    text::TextCache& texts;
};

class WorldDrawable {
  public:
    virtual ~WorldDrawable() = default;
    virtual int SortingOrder() const = 0;
    // World z of what is drawn (for the depth order and the perspective scale).
    virtual float DrawZ() const = 0;
    virtual void DrawWorld(WorldDrawContext& context) = 0;
};

}  // namespace zk
