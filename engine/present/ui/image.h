#pragma once
// A picture in a UI rectangle: a code-drawn shape or icon, or a texture, tinted by `color`, whole or
// filled (horizontally, vertically or radially by `fillAmount`).

#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/graphic.h"

namespace zk {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
  public:
    Sprite sprite = Sprite::Rect();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, used when type is Filled
    // Horizontal: from the left; vertical: from the bottom; radial: clockwise. False reverses.
    bool fillForward = true;
    gfx::RadialOrigin fillOrigin = gfx::RadialOrigin::Top;
    // Keeps the picture's aspect ratio inside the rectangle (centred).
    bool preserveAspect = false;

    void DrawUi(UiDrawContext& context, const ui::Rect2& rect) override;
};

}  // namespace zk
