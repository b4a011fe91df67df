#pragma once
// Short-hands for building UI in code (our stand-in for editor content): a canvas, a rectangle under
// a parent, an image, a text. Each returns the component it made; the object is named `name`.

#include <string>

#include "engine/core/math.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/text.h"

namespace zk {
class Engine;
class GameObject;
class Image;
class RectTransform;
class Canvas;
}  // namespace zk

namespace zk::ui {

// A screen canvas (1280 × 720 reference) drawn in `sortingOrder`.
Canvas& CreateCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// A rectangle under `parent` anchored at `anchor` (both anchors), with its pivot at `pivot`.
RectTransform& CreateRect(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                          Vec2 pivot = {0.5f, 0.5f});
// A rectangle stretched between anchors `min` and `max`, inset by `sizeDelta` (negative shrinks).
RectTransform& CreateStretched(GameObject& parent, std::string name, Vec2 min, Vec2 max, Vec2 sizeDelta = {});
Image& AddImage(GameObject& object, Sprite sprite, Color color = Color::White());
Text& AddText(GameObject& object, std::string text, float fontSize, Color color = Color::White(),
              TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);

}  // namespace zk::ui
