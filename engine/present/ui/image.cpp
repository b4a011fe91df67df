/*
 * Fits a sprite into the given rectangle, works out its tint and fill, and hands the result to
 * DrawSprite.
 */
#include "engine/present/ui/image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/present/ui/button.h"

namespace zk {

void Image::DrawUi(UiDrawContext& context, const ui::Rect2& rect) {
    gfx::RectF area{rect.x, rect.y, rect.width, rect.height};
    if (preserveAspect && area.w > 0 && area.h > 0) {
        float aspect = sprite.Aspect();
        // The area is too wide, so the width shrinks: 200 x 100 with aspect 1 becomes 100 wide,
        // moved right by 50.
        if (area.w / area.h > aspect) {
            float w = area.h * aspect;
            area.x += (area.w - w) / 2;
            area.w = w;
        } else {
            float h = area.w / aspect;
            area.y += (area.h - h) / 2;
            area.h = h;
        }
    }
    Color tint = color;
    bool pressed = false;
    // A button here that targets another graphic leaves this image's colour and pressed look
    // alone.
    if (const Button* button = Owner().GetComponent<Button>(); button != nullptr && button->TargetGraphic() == this) {
        tint = button->TintFor(tint);
        pressed = button->IsPressed();
    }
    tint.a *= context.alpha;
    SpriteFill fill;
    fill.method = fillMethod;
    fill.amount = std::clamp(fillAmount, 0.0f, 1.0f);
    fill.forward = fillForward;
    fill.radialOrigin = fillOrigin;
    // A null fill draws the sprite whole, whatever fillAmount says.
    DrawSprite(context.draw, sprite, area, ToRgba8(tint), type == ImageType::Filled ? &fill : nullptr, pressed);
}

}  // namespace zk
