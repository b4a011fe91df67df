/*
 * Turns the settings buttons into calls on the hooks in `links`, skipping those that are unset,
 * and redraws the mute image and social buttons from the state the hooks report. Signing in is the
 * path that waits for an answer: it makes the popup busy, and OnSignedIn then closes it, frees it
 * or hands over to the account alert.
 */
#include "game/ui/present/settings_popup.h"

#include <utility>

#include "common/wire/social_dto.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

namespace {

// The click of the sound button, heard only once the new mute state is in force.
Routine ClickNextFrame(std::function<void()> click) {
    co_await NextFrame();
    if (click) click();
}

}  // namespace

void SettingsPopup::Start() {
    ArrangeMuteImage();
    if (DevButton) DevButton->SetActive(links.developmentBuild);
    if (Loader) Loader->SetActive(false);
    ArrangePopup();
}

void SettingsPopup::ArrangeMuteImage() {
    if (!MuteImage) return;
    const bool muted = links.isAudioMuted && links.isAudioMuted();
    MuteImage->sprite = muted ? MuteSprite : UnMuteSprite;
}

void SettingsPopup::ArrangePopup() {
    const bool loggedIn = links.isSocialLoggedIn && links.isSocialLoggedIn();
    // Exactly one of the two buttons shows; with no login hook set it is the connect button.
    if (FbDisconnectButton) FbDisconnectButton->SetActive(loggedIn);
    if (FbConnectButton) FbConnectButton->SetActive(!loggedIn);
}

void SettingsPopup::Click() {
    if (links.playOpenSound) links.playOpenSound();
}

void SettingsPopup::Event(const char* name) {
    if (links.sendClickEvent) links.sendClickEvent(name);
}

void SettingsPopup::Close() {
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void SettingsPopup::OnAudioClicked() {
    if (links.muteAudio) links.muteAudio();
    // Has to follow the mute call, since the image is drawn from the state read back through
    // isAudioMuted.
    ArrangeMuteImage();
    StartRoutine(ClickNextFrame(links.playOpenSound));
    Event("audio");
}

void SettingsPopup::OnSupportClicked() {
    Click();
    // No Close is needed: showing another popup makes this one disappear first and keeps the
    // backdrop on.
    if (PopupController* popups = Controller()) popups->ShowSuggestionPopup();
    Event("support");
}

void SettingsPopup::OnRateUsClicked() {
    Click();
    Event("rate_us");
    if (links.openStorePage) links.openStorePage();
}

void SettingsPopup::OnRestoreButtonClicked() {
    Click();
    if (links.restorePurchases) links.restorePurchases();
    Close();
}

void SettingsPopup::OnCloseButtonClicked() {
    Click();
    Close();
}

void SettingsPopup::OnDevPanelButtonClicked() {
    if (PopupController* popups = Controller()) popups->ShowDevPagePopup();
}

void SettingsPopup::SetBusy(bool busy) {
    // Blocks the group's controls while the loader shows, so they cannot start a second sign-in
    // meanwhile.
    if (CanvasGroup) CanvasGroup->interactable = !busy;
    if (Loader) Loader->SetActive(busy);
}

void SettingsPopup::OnFacebookConnectButtonClicked() {
    SetBusy(true);
    if (!links.signInSocial) {
        // No answer will come without the hook, so the busy state has to be lifted here.
        SetBusy(false);
        return;
    }
    // The answer may come after the popup has gone (another popup replaced it).
    Ref<SettingsPopup> self(this);
    links.signInSocial([self](bool success, const FbConnectResponseDTO* answer) {
        if (self) self->OnSignedIn(success, answer);
    });
}

void SettingsPopup::OnSignedIn(bool success, const FbConnectResponseDTO* answer) {
    // A failed sign-in leaves the popup open and usable, so the player can try again.
    if (!success || answer == nullptr) {
        SetBusy(false);
        return;
    }
    const std::string me = links.userId ? links.userId() : std::string();
    // An answer naming the present user needs no account switch, so the popup just closes; any
    // other user id goes to the alert.
    if (answer->userId == me) {
        SetBusy(false);
        ArrangePopup();
        Close();
        return;
    }
    if (links.showSocialAlert) {
        // The popup stays busy here; it is freed only when there is no alert to hand over to.
        links.showSocialAlert(*answer);
    } else {
        SetBusy(false);
    }
}

void SettingsPopup::OnFacebookDisconnectClicked() {
    if (links.signOutSocial) links.signOutSocial();
    ArrangePopup();
}

}  // namespace zk
