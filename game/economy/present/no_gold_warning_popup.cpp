/*
 * Handles the warning's two buttons; the store button first closes the popup like the close
 * button, then asks for the store page.
 */
#include "game/economy/present/no_gold_warning_popup.h"

#include "game/ui/present/popup_controller.h"

namespace zk {

void NoGoldWarningPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void NoGoldWarningPopup::OnStoreButtonClicked() {
    OnCloseButtonClicked();
    if (PopupController* popups = Controller()) popups->TriggerOpenStore();
}

}  // namespace zk
