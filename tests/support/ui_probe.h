#pragma once
// Looking at drawn UI in tests: where screenshots go, texts wider or higher than their boxes, an object's
// rectangle on the screen, whether rectangles overlap or lie inside another, and a mouse tap on an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/present/gfx/affine.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_tree.h"

namespace zk::testing_support {

// $ZIPKART_SCREENSHOT_DIR, else the temporary folder.
inline std::filesystem::path ShotDir() {
    const char* dir = std::getenv("ZIPKART_SCREENSHOT_DIR");
    std::filesystem::path path = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(path);
    return path;
}

// Active texts under `root` wider or higher than their boxes ("Name 'text'"), after a drawn frame.
inline std::vector<std::string> Overflowing(const GameObject& root) {
    std::vector<std::string> out;
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveInHierarchy()) continue;
        auto* text = object->GetComponent<Text>();
        auto* rect = object->GetComponent<RectTransform>();
        if (text && rect && !text->text.empty() &&
            (text->RenderedWidth() > rect->Size().x + 1 || text->RenderedHeight() > rect->Size().y + 1)) {
            out.push_back(object->Name() + " '" + text->text + "'");
        }
        for (const GameObject* child : object->Children()) stack.push_back(child);
    }
    return out;
}

struct ScreenBox {
    float left, bottom, right, top;
    bool Overlaps(const ScreenBox& o) const {
        return left < o.right - 0.5f && o.left < right - 0.5f && bottom < o.top - 0.5f && o.bottom < top - 0.5f;
    }
    bool Inside(const ScreenBox& o) const {
        return left >= o.left - 0.5f && right <= o.right + 0.5f && bottom >= o.bottom - 0.5f && top <= o.top + 0.5f;
    }
};

// The object's rectangle in screen pixels (y up).
inline ScreenBox BoxOf(const GameObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    ui::Rect2 r = rect ? rect->Rect() : ui::Rect2{};
    gfx::Affine2 toScreen = ui::LocalToScreen(object);
    auto a = toScreen.Apply({r.x, r.y});
    auto b = toScreen.Apply({r.XMax(), r.YMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Every one of `parts` (none missing) inside `area`, and no two of them overlapping.
inline void ExpectInsideAndApart(const std::vector<const GameObject*>& parts, const ScreenBox& area) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ASSERT_NE(parts[i], nullptr) << "part " << i;
        EXPECT_TRUE(BoxOf(*parts[i]).Inside(area)) << parts[i]->Name();
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            ASSERT_NE(parts[j], nullptr) << "part " << j;
            EXPECT_FALSE(BoxOf(*parts[i]).Overlaps(BoxOf(*parts[j])))
                << parts[i]->Name() << " overlaps " << parts[j]->Name();
        }
    }
}

// Presses and releases the mouse at the centre of `object`, one frame each, through `present`'s input.
template <typename FrameFn>
void TapObject(PresentSystem& present, const GameObject& object, FrameFn frame) {
    auto centre = ui::LocalToScreen(object).Apply({0, 0});
    for (PointerAction action : {PointerAction::Press, PointerAction::Release}) {
        present.InjectMouse(action, {centre.x, centre.y});
        frame();
    }
}

}  // namespace zk::testing_support
