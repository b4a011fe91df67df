#pragma once
// Something a UI rectangle shows (an image, a text). Graphics draw in the order of the object tree:
// parents before children, siblings in order. Those with raycastTarget catch touches.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/gfx/draw_list.h"
#include "engine/present/text/text_cache.h"
#include "engine/present/ui/layout.h"

namespace zk {

struct UiDrawContext {
    gfx::DrawList& draw;
    text::TextCache& texts;
    float alpha = 1;       // the canvas groups' combined alpha
    float pixelScale = 1;  // output pixels per local unit
};

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Draws into `rect` (the object's local rectangle); the draw list's transform is set already.
    virtual void DrawUi(UiDrawContext& context, const ui::Rect2& rect) = 0;
};

}  // namespace zk
