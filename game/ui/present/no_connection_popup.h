#pragma once
// Tells the player that a request failed: the backend ("Internal server error") when the device is
// connected, the device's own connection ("No internet connection") otherwise, as it is when the popup
// starts.

#include <functional>

#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class Text;

class NoConnectionPopup : public Popup {
  public:
    static constexpr const char* SERVER_ERROR_TITLE = "Internal server error";
    static constexpr const char* NO_INTERNET_TITLE = "No internet connection";

    Ref<Text> HeaderText;
    // The device's connectivity; the template's builder wires NetworkController::IsNetworkConnected.
    // Unset: taken as not connected.
    std::function<bool()> IsNetworkConnected;

    void Start() override;
    void OnCloseButtonClicked();
};

}  // namespace zk
