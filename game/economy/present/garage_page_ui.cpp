/*
 * Locks the car list's vertical scrolling from the start of a page drag to its end, stopping
 * leftover movement first so the list does not glide on.
 */
#include "game/economy/present/garage_page_ui.h"

#include "engine/present/ui/scroll_view.h"
#include "game/ui/present/main_menu_ui.h"

namespace zk {

void GaragePageUI::Start() {
    if (!MainMenuUI) return;
    _dragBegin = MainMenuUI->OnPageDragBegin.Subscribe([this] {
        if (Scroll) {
            Scroll->StopMovement();
            Scroll->vertical = false;
        }
    });
    _dragEnd = MainMenuUI->OnPageDragEnd.Subscribe([this] {
        if (Scroll) Scroll->vertical = true;
    });
}

}  // namespace zk
