/*
 * Opens and closes the menu's dialogs, keeping track of one active popup and the dark backdrop
 * behind it. The Show methods pass a template name and an optional set-up step to ShowPopup, which
 * first closes the active popup and then, from that popup's hidden callback, creates the next one
 * in ShowNow. With nothing open, the new popup is created before the call returns; otherwise it
 * waits for the fade-out.
 */
#include "game/ui/present/popup_controller.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/present/account_switch_popup.h"
#include "game/ui/present/car_id_popup.h"
#include "game/ui/present/nickname_popup.h"
#include "game/ui/present/participant_popup.h"
#include "game/ui/present/popup.h"
#include "game/ui/present/rate_us_popup.h"

namespace zk {

bool PopupController::IsPopupActive() const {
    // Still true while the active popup fades out, since CloseActivePopup clears the reference
    // only when the hide has finished.
    return static_cast<bool>(_activePopup);
}

Popup* PopupController::ActivePopup() const {
    return _activePopup.Get();
}

void PopupController::TriggerOpenStore() {
    OnOpenStoreTriggered.Invoke();
}

// Runs `onComplete` at once when nothing is open, otherwise after the fade-out but before the old
// popup's object is destroyed. If this manager is gone by then, `onComplete` is dropped. A second
// call during the fade does not restart it: Popup::Hide queues the callbacks and runs them in
// order.
void PopupController::CloseActivePopup(bool closeDark, std::function<void()> onComplete) {
    log::Breadcrumb("CloseActivePopup");
    Popup* active = _activePopup.Get();
    if (!active) {
        if (onComplete) onComplete();
        return;
    }
    Ref<Popup> closing = active;
    Ref<PopupController> self = this;
    active->Hide([self, closing, closeDark, onComplete = std::move(onComplete)] {
        if (!self) return;
        PopupController& manager = *self;
        // A show requested while this popup was closing may have put its successor in place already;
        // that one stays active and keeps its backdrop.
        if (manager._activePopup == closing) manager._activePopup.Reset();
        // ShowPopup passes false here, so the backdrop stays lit between two popups instead of
        // flickering off and on.
        if (closeDark && !manager._activePopup) manager.SetDark(false);
        if (onComplete) onComplete();
    });
}

void PopupController::ShowPopup(std::string_view operation, const std::string& templateName,
                                std::function<void(Popup&)> setUp, bool backdrop) {
    log::Breadcrumb(operation);
    Ref<PopupController> self = this;
    // The name and the set-up step are captured by value, because the callback may run frames
    // later, when the caller's arguments no longer exist.
    CloseActivePopup(false, [self, templateName, setUp = std::move(setUp), backdrop] {
        if (self) self->ShowNow(templateName, setUp, backdrop);
    });
}

void PopupController::ShowNow(const std::string& templateName, const std::function<void(Popup&)>& setUp,
                              bool backdrop) {
    GameObject* instance = GetEngine().Instantiate(templateName, {}, PopupCanvas.Get());
    Popup* popup = instance ? instance->GetComponent<Popup>() : nullptr;
    if (!popup) {
        log::Error("PopupController: template '{}' gives no popup; nothing shown", templateName);
        if (instance) GetEngine().Destroy(*instance);
        // The popup closed before this one left the backdrop on, and with no successor nothing
        // else would turn it off.
        if (!_activePopup) SetDark(false);
        return;
    }
    if (backdrop) SetDark(true);
    // Popup::Show grows the object to full size only when given scale, so it starts at 0 in that
    // case and at full size when it only fades.
    instance->GetTransform().SetLocalScale(backdrop ? Vec3{0, 0, 0} : Vec3{1, 1, 1});
    // Set before the set-up step, so that the popup's Init can already reach its manager through
    // Controller().
    popup->_controller = this;
    if (setUp) setUp(*popup);
    _activePopup = popup;
    popup->Show(backdrop);
}

void PopupController::SetDark(bool on) {
    if (GameObject* dark = DarkImage.Get()) dark->SetActive(on);
}

void PopupController::ShowSuggestionPopup() {
    ShowPopup("ShowSuggestionPopup", SuggestionPopup);
}
void PopupController::ShowNoConnectionPopup() {
    ShowPopup("ShowNoConnectionPopup", NoConnectionPopup);
}
void PopupController::ShowSettingsPopup() {
    ShowPopup("ShowSettingsPopup", SettingsPopup);
}
void PopupController::ShowDevPagePopup() {
    ShowPopup("ShowDevPagePopup", DevPagePopup);
}
void PopupController::ShowLeaderboardPopup() {
    ShowPopup("ShowLeaderboardPopup", LeaderboardPopup);
}
void PopupController::ShowSocialPopup() {
    ShowPopup("ShowSocialPopup", SocialPopup);
}
void PopupController::ShowGDPRPopup() {
    ShowPopup("ShowGDPRPopup", GDPRPopup);
}
void PopupController::ShowNoGoldWarningPopup() {
    ShowPopup("ShowNoGoldWarningPopup", NoGoldWarningPopup);
}
void PopupController::ShowPurchaseValidationPopup() {
    ShowPopup("ShowPurchaseValidationPopup", PurchaseValidatingPopup);
}
void PopupController::ShowRankInfoPopup() {
    // No set-up and no backdrop: this popup appears at full size and only fades in.
    ShowPopup("ShowRankInfoPopup", RankInfoPopup, {}, false);
}

void PopupController::ShowRateUsPopup(std::function<void()> onComplete) {
    ShowPopup("ShowRateUsPopup", RateUsPopup, [onComplete = std::move(onComplete)](Popup& popup) {
        // The zk:: is needed because the member RateUsPopup, the template name, hides the class of
        // the same name here. A template of another type is logged and shown without Init.
        if (auto* rateUs = dynamic_cast<zk::RateUsPopup*>(&popup)) {
            rateUs->Init(onComplete);
        } else {
            log::Error("PopupController: the rate-us template is not a RateUsPopup");
        }
    });
}
void PopupController::ShowNicknamePopup(std::function<void()> onClose) {
    ShowPopup("ShowNicknamePopup", NicknamePopup, [onClose = std::move(onClose)](Popup& popup) {
        if (auto* nickname = dynamic_cast<zk::NicknamePopup*>(&popup)) {
            nickname->Init(onClose);
        } else {
            log::Error("PopupController: the nickname template is not a NicknamePopup");
        }
    });
}

void PopupController::ShowCarInfoPopup(int carID) {
    ShowPopup("ShowCarInfoPopup", CarInfoPopup, [carID](Popup& popup) {
        if (auto* carInfo = dynamic_cast<CarIdPopup*>(&popup)) {
            carInfo->Init(carID);
        } else {
            log::Error("PopupController: the car information template is not a car popup");
        }
    });
}

void PopupController::ShowFacebookAlertPopup(const std::string& accessToken, const std::string& userId,
                                             const std::string& password, const std::string& nickname, int trophy) {
    // The strings are copied into the set-up step, which may run only after another popup has
    // faded out.
    ShowPopup("ShowFacebookAlertPopup", FacebookAlertPopup,
              [accessToken, userId, password, nickname, trophy](Popup& popup) {
                  if (auto* alert = dynamic_cast<AccountSwitchPopup*>(&popup)) {
                      alert->Init(accessToken, userId, password, nickname, trophy);
                  } else {
                      log::Error("PopupController: the social-account alert template is not an alert");
                  }
              });
}

void PopupController::ShowFindOpponentPopup(int participantCount) {
    // An unset hook counts as connected here, so the search opens; NoConnectionPopup takes its own
    // unset hook as not connected.
    if (IsNetworkConnected && !IsNetworkConnected()) {
        // ShowPopup will log only the no-connection popup's name, so the search request leaves its
        // own breadcrumb here.
        log::Breadcrumb("ShowFindOpponentPopup");
        ShowNoConnectionPopup();
        return;
    }
    // Counts other than 8 and 2 take the layout for 4, so 3 does too, while Init still receives
    // the real count.
    const std::string& layout = participantCount == 8   ? FindOpponentPopup8
                                : participantCount == 2 ? FindOpponentPopup2
                                                        : FindOpponentPopup4;
    ShowPopup("ShowFindOpponentPopup", layout, [participantCount](Popup& popup) {
        if (auto* search = dynamic_cast<ParticipantPopup*>(&popup)) {
            search->Init(participantCount);
        } else {
            log::Error("PopupController: the find-opponent template is not a search popup");
        }
    });
}

}  // namespace zk
