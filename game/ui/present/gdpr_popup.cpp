/*
 * Passes the notice's clicks to the callbacks in links, skipping those left unset; closing reports
 * the consent first and then asks the popup manager to close the active popup.
 */
#include "game/ui/present/gdpr_popup.h"

#include "game/ui/present/popup_controller.h"

namespace zk {

void GDPRPopup::OnCloseButtonClicked() {
    if (links.setIsGdprAccepted) links.setIsGdprAccepted();
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void GDPRPopup::OnTermsOfServiceclicked() {
    if (links.openTermsOfService) links.openTermsOfService();
}

void GDPRPopup::OnPrivacyPolicyClicked() {
    if (links.openPrivacyPolicy) links.openPrivacyPolicy();
}

}  // namespace zk
