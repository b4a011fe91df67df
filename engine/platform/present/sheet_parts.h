#pragma once
// What the platform's sheets share: their colours (the platform's, not the game's), a lifetime component
// that holds the buttons' handlers and reports a sheet taken away unanswered, and the text lines and
// buttons they are made of. Internal to engine/platform/present.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/present/ui/text.h"

namespace zk {

class Button;
class Engine;
class GameObject;

namespace sheet_parts {

// A pale sheet, dark text, the system's blue.
inline const Color SHEET{0.96f, 0.96f, 0.97f, 1};
inline const Color INK{0.11f, 0.11f, 0.12f, 1};
inline const Color QUIET{0.45f, 0.45f, 0.48f, 1};
inline const Color SYSTEM_BLUE{0.0f, 0.48f, 1.0f, 1};
inline const Color RULE{0.82f, 0.82f, 0.85f, 1};
inline const Color QUIET_FACE{0.89f, 0.89f, 0.91f, 1};

// Holds the buttons' handlers for as long as the sheet exists, and runs `onGone` when the sheet is
// destroyed unanswered (a scene change took it away).
class SheetLifetime : public Component {
  public:
    std::vector<Subscription> handlers;
    std::function<void()> onGone;
    void OnDestroy() override {
        if (auto gone = std::move(onGone)) gone();
    }
};

// A full-screen canvas named `name` above every canvas of the game, dimming it and catching every touch,
// with a sheet panel `height` high rising from the bottom edge; the panel.
GameObject& SheetPanel(Engine& engine, const char* name, float height, GameObject*& root);
Text& Line(GameObject& parent, const char* name, float y, float height, const std::string& text, float size,
           Color color, bool bold, TextAnchor alignment = TextAnchor::MiddleLeft);
// A button hanging from the panel's top (`fromTop`) or standing on its bottom.
Button& SheetButton(GameObject& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& caption,
                    bool primary, bool fromTop = false);
// Destroys a sheet's root without running its `onGone`.
void CloseSheet(Engine& engine, GameObject& root);

inline constexpr int SORTING_ORDER = 10000;

}  // namespace sheet_parts
}  // namespace zk
