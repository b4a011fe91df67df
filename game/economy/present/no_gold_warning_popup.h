#pragma once
// Opened by the garage when the player cannot afford a car: close it, or go to the store page.

#include "game/ui/present/popup.h"

namespace zk {

class NoGoldWarningPopup : public Popup {
  public:
    // Click sound, then the popup closes with the backdrop.
    void OnCloseButtonClicked();
    // As the close button, then the popup manager asks the menu for the store page.
    void OnStoreButtonClicked();
};

}  // namespace zk
