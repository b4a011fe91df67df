/*
 * Draws a label by fetching its rendered texture in output pixels, converting the size back to
 * canvas units and placing it in the rectangle. The measured size is stored on each call, even if
 * there is no texture to draw, for code that reads RenderedWidth and RenderedHeight.
 */
#include "engine/present/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/present/gfx/sprite.h"

namespace zk {

void Text::DrawUi(UiDrawContext& context, const ui::Rect2& rect) {
    if (text.empty() || context.pixelScale <= 0) {
        _renderedWidth = 0;
        _renderedHeight = 0;
        return;
    }
    // Relies on the order of TextAnchor, three per row from the top: LowerCenter is 7, giving
    // column 1 and row 2.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    text::TextStyle style;
    style.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * context.pixelScale)), 4, 512);
    style.bold = bold;
    style.lineSpacing = lineSpacing;
    // Wrapping off is passed as 0, so a very narrow rectangle is held at 1 to stay distinct from
    // it.
    style.wrapWidth = wrap ? std::max(1.0f, rect.width * context.pixelScale) : 0.0f;
    style.align = column == 0   ? text::HorizontalAlign::Left
                  : column == 1 ? text::HorizontalAlign::Center
                                : text::HorizontalAlign::Right;
    // Requested at full opacity, with the fade applied as a tint when drawing, so a fading label
    // keeps asking for the same text.
    const text::RenderedText& rendered = context.texts.Get(text, style, ToRgba8(color.WithAlpha(1)));
    float width = rendered.block.width / context.pixelScale;
    float height = rendered.block.height / context.pixelScale;
    _renderedWidth = width;
    _renderedHeight = height;
    if (rendered.texture == nullptr) {
        return;
    }
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.XMax() - width;
    // y points up, so the top row hangs from YMax.
    float y = row == 0 ? rect.YMax() - height : row == 1 ? rect.y + (rect.height - height) / 2 : rect.y;
    // Whole output pixels keep glyphs crisp.
    x = std::round(x * context.pixelScale) / context.pixelScale;
    y = std::round(y * context.pixelScale) / context.pixelScale;
    // Drawn before the text so it lies beneath, and multiplied by the text's own alpha so both
    // fade together.
    if (shadowColor.a > 0) {
        const text::RenderedText& shadow = context.texts.Get(text, style, ToRgba8(shadowColor.WithAlpha(1)));
        context.draw.DrawTexture(shadow.texture.get(), {x + shadowOffset.x, y + shadowOffset.y, width, height},
                                 {0, 0, 1, 1}, ToRgba8(Color(1, 1, 1, shadowColor.a * color.a * context.alpha)));
    }
    context.draw.DrawTexture(rendered.texture.get(), {x, y, width, height}, {0, 0, 1, 1},
                             ToRgba8(Color(1, 1, 1, color.a * context.alpha)));
}

}  // namespace zk
