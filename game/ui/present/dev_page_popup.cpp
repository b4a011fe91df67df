/*
 * Fills the page with level buttons and carries a click through to a match. A button locks the
 * page, asks links.findOpponents for opponents and gets the outcome in OnOpponentReceived, which
 * goes back to the page to start the match or report the failure. Page and button refer to each
 * other across a delayed answer, so both links are Refs that are checked before use.
 */
#include "game/ui/present/dev_page_popup.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void DevPagePopup::Start() {
    GameObject* content = ContentArea.Get();
    if (content == nullptr) return;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        GameObject* button = GetEngine().Instantiate(DevPageLevelElement, {}, content);
        // Inside this class the string member DevPageLevelElement hides the component type of the
        // same name, hence the zk:: qualifier.
        auto* element = button ? button->GetComponent<zk::DevPageLevelElement>() : nullptr;
        if (element == nullptr) {
            log::Error("DevPagePopup: the level button template is missing or has no DevPageLevelElement");
            return;
        }
        button->SetName("DevPageLevelElement" + std::to_string(level));
        // Without a position function the button stays where its template puts it.
        if (LevelButtonPosition) {
            if (auto* rect = button->GetComponent<RectTransform>())
                rect->SetAnchoredPosition(LevelButtonPosition(level));
        }
        element->Init(*this, level);
    }
}

void DevPagePopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void DevPagePopup::SetInteractable(bool interactable) {
    if (CanvasGroup) CanvasGroup->interactable = interactable;
}

void DevPagePopup::ShowNoConnectionPopup() {
    if (PopupController* popups = Controller()) popups->ShowNoConnectionPopup();
}

void DevPagePopup::Close() {
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void DevPageLevelElement::Init(DevPagePopup& devPagePopup, int level) {
    _devPagePopup = &devPagePopup;
    _level = level;
    if (ButtonText) ButtonText->text = "Level " + std::to_string(level);
}

void DevPageLevelElement::OnButtonClicked() {
    DevPagePopup* page = _devPagePopup.Get();
    // Tested before the page is locked: with no search wired, no answer would come to move the
    // page on.
    if (page == nullptr || !page->links.findOpponents) return;
    page->SetInteractable(false);
    // The search can outlast the button, so the callback holds a Ref and drops the answer if the
    // button is gone.
    Ref<DevPageLevelElement> self(this);
    page->links.findOpponents(
        [self](bool success) {
            if (self) self->OnOpponentReceived(success);
        },
        DevPagePopup::PARTICIPANTS, _level);
}

// If the page has gone in the meantime, even a successful search starts no match. On failure the
// page is not unlocked here, because the no-connection popup takes its place.
void DevPageLevelElement::OnOpponentReceived(bool success) {
    DevPagePopup* page = _devPagePopup.Get();
    if (page == nullptr) return;
    if (!success) {
        page->ShowNoConnectionPopup();
        return;
    }
    if (page->links.startMatch) page->links.startMatch();
    page->Close();
}

}  // namespace zk
