/*
 * Keeps the other record's id and password from Init until a button needs them, so Init has to run
 * before the popup is used. OK passes them to the player record and restarts; without them it
 * takes the same way out as the close button.
 */
#include "game/social/present/facebook_alert_popup.h"

#include "engine/core/log.h"
#include "engine/present/ui/text.h"
#include "game/profile/user_controller.h"
#include "game/social/facebook_controller.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void FacebookAlertPopup::Init(const std::string& accessToken, const std::string& userId, const std::string& password,
                              const std::string& nickname, int trophy) {
    _accessToken = accessToken;
    _userId = userId;
    _password = password;
    _nickname = nickname;
    _trophy = trophy;
    if (NicknameText) NicknameText->text = nickname;
    if (TrophyText) TrophyText->text = std::to_string(trophy);
}

void FacebookAlertPopup::OnOkClicked() {
    if (_userId.empty() || _password.empty()) {
        // The answer gave no credential for the other record: nothing to switch to.
        log::Warning("FacebookAlertPopup: no credential for the other record; the account is kept");
        OnCloseButtonClicked();
        return;
    }
    // The record is switched before the restart, so the game comes up again with the new one.
    if (User) User->ResetUserForFacebookLogin(_userId, _password);
    if (RestartGame) RestartGame();
}

void FacebookAlertPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (Facebook) Facebook->LogoutToFacebook();
    // Comes after the sign-out, so the social state is already reset when the popup goes.
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
