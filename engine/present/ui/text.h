#pragma once
// A text label in a UI rectangle: DejaVu Sans (regular or bold) with emoji from Noto Color Emoji,
// aligned inside the rectangle, wrapped at its width unless `wrap` is off. The rendered width and
// height are known once the label has been laid out in a frame (before that they read 0), so code
// that centres things by a label's width waits a frame, or until RenderedWidth() > 1.

#include <string>

#include "engine/present/text/text_layout.h"
#include "engine/present/ui/graphic.h"

namespace zk {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 32;  // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;
    // A soft drop shadow under the glyphs; transparent = none.
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0, -3};

    Text() { raycastTarget = false; }

    // Size of the laid-out text in canvas units (0 until laid out).
    float RenderedWidth() const { return _renderedWidth; }
    float RenderedHeight() const { return _renderedHeight; }

    void DrawUi(UiDrawContext& context, const ui::Rect2& rect) override;

  private:
    float _renderedWidth = 0;
    float _renderedHeight = 0;
};

}  // namespace zk
