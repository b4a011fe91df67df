/*
 * Sets the title from the connectivity read once at start, so a connection that changes while the
 * popup is up does not alter it.
 */
#include "game/ui/present/no_connection_popup.h"

#include "engine/present/ui/text.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void NoConnectionPopup::Start() {
    bool connected = IsNetworkConnected && IsNetworkConnected();
    if (HeaderText) HeaderText->text = connected ? SERVER_ERROR_TITLE : NO_INTERNET_TITLE;
}

void NoConnectionPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
