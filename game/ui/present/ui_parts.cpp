/*
 * Assembles the widgets the views share. The helpers create a rectangle under a parent, add an
 * image or text to it and return the component the caller goes on with; PopupPanel instead turns
 * an existing object into a panel. Buttons are returned without a click action, which the caller
 * attaches with OnClick. Children are drawn in the order they are created, so a panel has to be
 * made before its contents.
 */
#include "game/ui/present/ui_parts.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk::ui_parts {

namespace {

namespace palette = art::palette;

const Vec2 LEFT{0, 0.5f};

// Keeps a button's click handler subscribed for as long as the button exists.
class ClickAction : public Component {
  public:
    // Goes away with the component, and so with the button's object, which ends the subscription.
    Subscription subscription;
};

}  // namespace

Color C(gfx::Rgba8 c) {
    return FromRgba8(c);
}

void OnClick(Button& button, std::function<void()> action) {
    // The handler is stored on the button's own object, so the caller has nothing to keep. Each
    // call adds a ClickAction of its own and does not replace an earlier one.
    button.Owner().AddComponent<ClickAction>().subscription = button.OnClick.Subscribe(std::move(action));
}

Text& Label(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const std::string& text,
            float fontSize, Color color, TextAnchor alignment, bool bold) {
    RectTransform& rect = ui::CreateRect(parent, name, anchor, position, size);
    return ui::AddText(rect.Owner(), text, fontSize, color, alignment, bold);
}

Button& FaceButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, gfx::Rgba8 face,
                   const std::string& caption, std::optional<art::Icon> icon, float fontSize) {
    RectTransform& rect = ui::CreateRect(parent, name, anchor, position, size);
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(18), C(face));
    auto& button = rect.Owner().AddComponent<Button>();
    float shift = 0;
    if (icon) {
        // The icon leaves 20 of the height free but is at most 44: a button 84 high gets 44, one
        // 50 high gets 30.
        float side = std::min(size.y - 20, 44.0f);
        RectTransform& iconRect = ui::CreateRect(rect.Owner(), "Icon", LEFT, {side / 2 + 16, 2}, {side, side});
        // Takes no touches, so a press on the icon reaches the button's face.
        ui::AddImage(iconRect.Owner(), Sprite::FromIcon(*icon)).raycastTarget = false;
        // With an icon of 44 the shift is 30. On a button 300 wide the icon covers 16 to 60 from
        // the left edge, and the caption is 300 - 76 = 224 wide, moved right by 30, so it covers
        // 68 to 292: 8 from the icon and 8 from the right edge.
        shift = caption.empty() ? 0 : side / 2 + 8;
    }
    if (!caption.empty()) {
        RectTransform& text = ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1}, {-2 * shift - 16, 0});
        text.SetAnchoredPosition({shift, 2});
        Text& label = ui::AddText(text.Owner(), caption, fontSize, Color::White(), TextAnchor::MiddleCenter, true);
        label.shadowColor = Color(0, 0, 0, 0.25f);
        label.shadowOffset = {0, -2};
    }
    return button;
}

RectTransform& PopupPanel(GameObject& object, Vec2 size, const char* title, bool dimmed) {
    // Adds the rectangle itself, so the object must come without one, and its children can be
    // placed only after this call.
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(CENTRE, CENTRE);
    rect.SetSize(size);
    object.AddComponent<CanvasGroup>();
    GameObject* face = &object;
    if (dimmed) {
        // Under the panel, so the panel goes on a child drawn after it; it fades in and out with the
        // popup and, like the backdrop, keeps taps off the screen behind.
        constexpr float DIM_SIZE = 8000;  // past the edges of any screen
        RectTransform& dim = ui::CreateRect(object, "Dim", CENTRE, {}, {DIM_SIZE, DIM_SIZE});
        // Being a child of the object, the dim layer would cover a face drawn on the object
        // itself.
        ui::AddImage(dim.Owner(), Sprite::Rect(), Color(0, 0, 0, BACKDROP_ALPHA));
        face = &ui::CreateStretched(object, "Panel", {0, 0}, {1, 1}).Owner();
    }
    ui::AddImage(*face, Sprite::Panel(30), C(palette::PANEL));
    // Created after the face, under the object in both cases, so it is drawn on top. A panel 760
    // wide gives a title of 620, with 70 free on each side.
    Label(object, "Title", {0.5f, 1}, {0, -50}, {size.x - 140, 56}, title, 38);
    return rect;
}

// Needs a popup that already has its rectangle, as the cross is placed from the top right corner.
Button& CloseButton(GameObject& popup, const char* name) {
    RectTransform& rect = ui::CreateRect(popup, name, {1, 1}, {-40, -40}, {64, 64});
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(18), C(palette::RED));
    RectTransform& glyph = ui::CreateRect(rect.Owner(), "Icon", CENTRE, {}, {34, 34});
    ui::AddImage(glyph.Owner(), Sprite::FromIcon(art::Icon::Close)).raycastTarget = false;
    return rect.Owner().AddComponent<Button>();
}

}  // namespace zk::ui_parts
