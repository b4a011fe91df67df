#pragma once
// The popup manager: creates every dialog from its template under the popup canvas, one at a time over a
// dark backdrop, and destroys it when it has disappeared. One of the controller hub's controllers, so it
// lives for the whole run; the popup canvas and the backdrop are objects kept across scene loads.
//
// Showing any kind: the popup already open disappears first (0.2 s, the backdrop stays on), then the
// backdrop is switched on and the new instance grows and fades in (0.25 s). With nothing open the new
// popup is created at once, inside the show call. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;
class Popup;

class PopupController : public Component {
  public:
    // A request to switch the menu to the store page; the menu's page switcher subscribes.
    Event<> OnOpenStoreTriggered;

    // Set by the scene code before the first show; both normally persistent objects.
    Ref<GameObject> PopupCanvas;  // popup instances are created as its children
    Ref<GameObject> DarkImage;    // the full-screen backdrop, switched on and off with SetActive

    // Template names, one per popup kind (registered with Engine::RegisterTemplate by the scene code).
    std::string RateUsPopup = "Popups/RateUsPopup";
    std::string SuggestionPopup = "Popups/SuggestionPopup";
    std::string FindOpponentPopup4 = "Popups/FindOpponentPopup4";
    std::string FindOpponentPopup2 = "Popups/FindOpponentPopup2";
    std::string FindOpponentPopup8 = "Popups/FindOpponentPopup8";
    std::string NicknamePopup = "Popups/NicknamePopup";
    std::string NoConnectionPopup = "Popups/NoConnectionPopup";
    std::string SettingsPopup = "Popups/SettingsPopup";
    std::string DevPagePopup = "Popups/DevPagePopup";
    std::string LeaderboardPopup = "Popups/LeaderboardPopup";
    std::string RankInfoPopup = "Popups/RankInfoPopup";
    std::string SocialPopup = "Popups/SocialPopup";
    std::string FacebookAlertPopup = "Popups/FacebookAlertPopup";
    std::string GDPRPopup = "Popups/GDPRPopup";
    std::string CarInfoPopup = "Popups/CarInfoPopup";
    std::string NoGoldWarningPopup = "Popups/NoGoldWarningPopup";
    std::string PurchaseValidatingPopup = "Popups/PurchaseValidatingPopup";

    // The click sound popups play from their buttons; the hub wires it to the audio controller's open
    // sound. Unset: popups click silently (tools, tests).
    std::function<void()> PlayClickSound;

    // True from a popup's show step until its disappear animation has finished.
    bool IsPopupActive() const;
    // The popup shown now (also while it disappears), or null.
    Popup* ActivePopup() const;

    // Raises OnOpenStoreTriggered.
    void TriggerOpenStore();

    // Lets the active popup disappear; when its fade has finished, `_activePopup` clears, the backdrop goes
    // off when `closeDark` and no other popup has been shown meanwhile, and `onComplete` runs (may be
    // empty). With no popup active, `onComplete` runs at once and the backdrop is left as it is.
    void CloseActivePopup(bool closeDark, std::function<void()> onComplete = {});

    // ---- Show operations of the kinds without set-up ----
    void ShowSuggestionPopup();
    void ShowNoConnectionPopup();
    void ShowSettingsPopup();
    void ShowDevPagePopup();
    void ShowLeaderboardPopup();
    void ShowSocialPopup();
    void ShowGDPRPopup();
    void ShowNoGoldWarningPopup();
    void ShowPurchaseValidationPopup();
    // The arena list: fades in at full size, without switching the backdrop on.
    void ShowRankInfoPopup();
    // `onComplete` runs when the player chooses later (the play flow goes on); yes drops it.
    void ShowRateUsPopup(std::function<void()> onComplete);
    // `onClose` runs after the nickname popup has closed, whichever way.
    void ShowNicknamePopup(std::function<void()> onClose);

    // The search for opponents: template FindOpponentPopup8 for 8, FindOpponentPopup2 for 2 and
    // FindOpponentPopup4 for any other count, set up with Init(participantCount). Without a network
    // connection the no-connection popup is shown instead.
    void ShowFindOpponentPopup(int participantCount);
    // The device's connectivity; the hub wires NetworkController::IsNetworkConnected. Unset: connected.
    std::function<bool()> IsNetworkConnected;

    // The car information popup of the garage: template CarInfoPopup, set up with Init(carID).
    void ShowCarInfoPopup(int carID);

    // The social-account alert (template FacebookAlertPopup, an AccountSwitchPopup), set up with Init and
    // the same five values.
    void ShowFacebookAlertPopup(const std::string& accessToken, const std::string& userId, const std::string& password,
                                const std::string& nickname, int trophy);

    // What every show operation does: writes `operation` as a breadcrumb line, closes the active popup
    // (backdrop kept), then — with `backdrop` — switches the backdrop on, creates `templateName` under
    // PopupCanvas at scale 0, runs `setUp` on the new popup (may be empty), makes it the active popup and
    // shows it growing; without `backdrop` it keeps scale 1 and only fades in. A template that is unknown
    // or has no Popup component is logged, nothing is shown and the backdrop goes off if nothing else is
    // showing, so a failed show never leaves the screen dark.
    void ShowPopup(std::string_view operation, const std::string& templateName, std::function<void(Popup&)> setUp = {},
                   bool backdrop = true);

  private:
    void ShowNow(const std::string& templateName, const std::function<void(Popup&)>& setUp, bool backdrop);
    void SetDark(bool on);

    Ref<Popup> _activePopup;
};

}  // namespace zk
