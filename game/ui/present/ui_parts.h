#pragma once
// The pieces the game's views are assembled from in code, in its flat look: labels, button faces, popup
// panels and close buttons, and click handlers that live as long as their button.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/present/art/icons.h"
#include "engine/present/gfx/vertex.h"
#include "engine/present/ui/text.h"

namespace zk {
class Button;
class GameObject;
class RectTransform;
}  // namespace zk

namespace zk::ui_parts {

// The middle of a parent rectangle: the anchor and pivot most views are placed by.
inline constexpr Vec2 CENTRE{0.5f, 0.5f};
inline constexpr float BACKDROP_ALPHA = 0.6f;  // the black over the screen behind a popup

// A colour of the art palette as a widget colour.
Color C(gfx::Rgba8 c);

// Runs `action` on every click of `button`, for as long as the button exists.
void OnClick(Button& button, std::function<void()> action);

// A text in a rectangle of its own under `parent`, anchored at `anchor`.
Text& Label(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const std::string& text,
            float fontSize, Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = true);

// A rounded button face in `face` with a caption (and an icon left of it).
Button& FaceButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, gfx::Rgba8 face,
                   const std::string& caption, std::optional<art::Icon> icon, float fontSize = 28);

// Makes `object` a centred popup panel of `size` with a canvas group and a "Title" label at its top.
// `dimmed`: the popup brings its own dim layer over the screen behind it, for a popup the manager
// shows without its backdrop.
RectTransform& PopupPanel(GameObject& object, Vec2 size, const char* title, bool dimmed = false);

// The red cross in a popup's top right corner.
Button& CloseButton(GameObject& popup, const char* name = "CloseButton");

}  // namespace zk::ui_parts
