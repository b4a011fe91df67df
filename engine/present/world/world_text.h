#pragma once
// Text in the world (labels over cars, "+2" flip counts): `fontSize` is the line height in world
// units; the text is centred on its object's position unless aligned otherwise.

#include <string>

#include "engine/core/component.h"
#include "engine/present/text/text_layout.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class WorldText : public Component, public WorldDrawable {
  public:
    std::string text;
    float fontSize = 0.5f;  // world units
    Color color = Color::White();
    bool bold = true;
    text::HorizontalAlign align = text::HorizontalAlign::Center;
    int sortingOrder = 10;

    void OnEnable() override;
    void OnDisable() override;

    // Width of the text as last drawn, in world units (0 before its first frame).
    float RenderedWidth() const { return _renderedWidth; }

    int SortingOrder() const override { return sortingOrder; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    float _renderedWidth = 0;
};

}  // namespace zk
