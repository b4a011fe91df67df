#pragma once
// The settings: the sound switch, support, rating, restoring purchases, the social account and (in
// development builds) the developer level page. Opened from the menu's settings button.
//
// Lifetime: a popup (see Popup). Main thread only.

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/present/gfx/sprite.h"
#include "game/ui/present/popup.h"

namespace zk {

class CanvasGroup;
class GameObject;
class Image;
struct FbConnectResponseDTO;

class SettingsPopup : public Popup {
  public:
    // Whom the popup calls; set by the template's builder. Unset hooks do nothing (tools, tests).
    struct Links {
        std::function<bool()> isAudioMuted;   // SettingsController::IsAudioMuted
        std::function<void()> muteAudio;      // SettingsController::MuteAudio (flips, applies, stores)
        std::function<void()> playOpenSound;  // the audio controller's AudioOpen one-shot
        std::function<void(const std::string& name)> sendClickEvent;
        std::function<void()> openStorePage;     // the game's page in the app store (a build setting)
        std::function<void()> restorePurchases;  // PurchaseController::RestorePurchases
        // The social account: signed in at the network and marked in the player record.
        std::function<bool()> isSocialLoggedIn;  // FacebookController::IsLoggedIn
        std::function<void(std::function<void(bool success, const FbConnectResponseDTO* answer)>)> signInSocial;
        std::function<void()> signOutSocial;  // FacebookController::LogoutToFacebook
        // The player's own user id, to tell a social account of this player from another player's.
        std::function<std::string()> userId;
        // The social account belongs to another player record: the alert that offers to switch to it
        // (PopupController::ShowFacebookAlertPopup); it replaces this popup.
        std::function<void(const FbConnectResponseDTO& answer)> showSocialAlert;
        bool developmentBuild = false;  // shows DevButton
    };
    Links links;

    // Scene references.
    Ref<GameObject> DevButton;
    Ref<Image> MuteImage;
    Sprite MuteSprite = Sprite::Rect();
    Sprite UnMuteSprite = Sprite::Rect();
    Ref<GameObject> FbConnectButton;
    Ref<GameObject> FbDisconnectButton;
    Ref<GameObject> Loader;
    Ref<zk::CanvasGroup> CanvasGroup;

    void Start() override;
    // Connect shown when not signed in, disconnect when signed in.
    void ArrangePopup();

    // Toggles and stores the mute switch; the click follows a frame later, so that it obeys the new state.
    void OnAudioClicked();
    void OnSupportClicked();
    void OnRateUsClicked();
    void OnRestoreButtonClicked();
    void OnCloseButtonClicked();
    void OnDevPanelButtonClicked();
    // Blocks the popup behind the loader while the sign-in runs.
    void OnFacebookConnectButtonClicked();
    void OnFacebookDisconnectClicked();

  private:
    void ArrangeMuteImage();
    void SetBusy(bool busy);
    void OnSignedIn(bool success, const FbConnectResponseDTO* answer);
    void Click();
    void Event(const char* name);
    void Close();
};

}  // namespace zk
