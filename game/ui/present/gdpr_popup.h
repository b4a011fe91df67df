#pragma once
// The data-consent notice with links to the terms of service and the privacy policy. Closing it records
// the consent in the player record. No flow of the game opens it; PopupController::ShowGDPRPopup does.
//
// Lifetime: a popup (see Popup). Main thread only.

#include <functional>

#include "game/ui/present/popup.h"

namespace zk {

class GDPRPopup : public Popup {
  public:
    struct Links {
        std::function<void()> setIsGdprAccepted;  // UserController::SetIsGdprAccepted (saved)
        std::function<void()> openTermsOfService;
        std::function<void()> openPrivacyPolicy;
    };
    Links links;

    void OnCloseButtonClicked();
    void OnTermsOfServiceclicked();
    void OnPrivacyPolicyClicked();
};

}  // namespace zk
