/*
 * Assembles the sheets' building blocks from the engine's UI factory. SheetPanel makes the canvas
 * and gives back two objects: the root, which owns the whole sheet and is what CloseSheet takes,
 * and the panel, which is the parent for lines and buttons. A caller adds a SheetLifetime to the
 * root itself.
 */
#include "engine/platform/present/sheet_parts.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk::sheet_parts {

GameObject& SheetPanel(Engine& engine, const char* name, float height, GameObject*& root) {
    Canvas& canvas = ui::CreateCanvas(engine, name, SORTING_ORDER);
    root = &canvas.Owner();
    root->AddComponent<RectTransform>();
    // The dimmed game behind catches every touch, as the system's sheet does.
    RectTransform& dim = ui::CreateStretched(*root, "Dim", {0, 0}, {1, 1});
    ui::AddImage(dim.Owner(), Sprite::Rect(), Color{0, 0, 0, 0.45f});
    // Anchored to the bottom centre and shifted down by 20, so the lowest strip of the panel lies
    // past the screen's edge.
    RectTransform& panel = ui::CreateRect(*root, "Sheet", {0.5f, 0}, {0, -20}, {720, height}, {0.5f, 0});
    ui::AddImage(panel.Owner(), Sprite::RoundedRect(26), SHEET);
    return panel.Owner();
}

// Measures y from the parent's top edge, so lines further down have more negative values.
Text& Line(GameObject& parent, const char* name, float y, float height, const std::string& text, float size,
           Color color, bool bold, TextAnchor alignment) {
    RectTransform& rect = ui::CreateRect(parent, name, {0.5f, 1}, {0, y}, {640, height});
    return ui::AddText(rect.Owner(), text, size, color, alignment, bold);
}

Button& SheetButton(GameObject& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& caption,
                    bool primary, bool fromTop) {
    // Buttons anchored to the bottom keep their distance from it whatever the panel's height, so a
    // longer account list does not move them.
    RectTransform& rect = ui::CreateRect(parent, name, {0.5f, fromTop ? 1.0f : 0.0f}, position, size);
    ui::AddImage(rect.Owner(), Sprite::RoundedRect(14), primary ? SYSTEM_BLUE : QUIET_FACE);
    auto& button = rect.Owner().AddComponent<Button>();
    RectTransform& text = ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1});
    // The caption ignores touches so that they land on the button's own image beneath it.
    ui::AddText(text.Owner(), caption, 28, primary ? Color::White() : SYSTEM_BLUE, TextAnchor::MiddleCenter, true)
        .raycastTarget = false;
    return button;
}

void CloseSheet(Engine& engine, GameObject& root) {
    // Cleared before Destroy, because OnDestroy would otherwise report a sheet that is being
    // closed on purpose as taken away.
    if (auto* lifetime = root.GetComponent<SheetLifetime>()) lifetime->onGone = nullptr;
    engine.Destroy(root);
}

}  // namespace zk::sheet_parts
