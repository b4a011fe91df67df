/*
 * Builds UI objects in code by creating or extending a game object, adding one component and
 * filling in its fields. Arguments are stored as given, and settings without a parameter keep the
 * component's defaults.
 */
#include "engine/present/ui/ui_factory.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"

namespace zk::ui {

Canvas& CreateCanvas(Engine& engine, std::string name, int sortingOrder) {
    GameObject& object = engine.CreateObject(std::move(name));
    auto& canvas = object.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

RectTransform& CreateRect(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    GameObject& object = parent.GetEngine().CreateObject(std::move(name));
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<RectTransform>();
    // With both anchors at one point there is no span to stretch over, so `size` is the full size.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

RectTransform& CreateStretched(GameObject& parent, std::string name, Vec2 min, Vec2 max, Vec2 sizeDelta) {
    GameObject& object = parent.GetEngine().CreateObject(std::move(name));
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(min, max);
    // Added to the span between the anchors: across a parent 400 wide, anchors 0 to 1 with -20
    // give 380.
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition({});
    return rect;
}

Image& AddImage(GameObject& object, Sprite sprite, Color color) {
    auto& image = object.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

// The label wraps at its rectangle and ignores touches, as Text does by default.
Text& AddText(GameObject& object, std::string text, float fontSize, Color color, TextAnchor alignment, bool bold) {
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.bold = bold;
    return label;
}

}  // namespace zk::ui
