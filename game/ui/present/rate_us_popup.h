#pragma once
// Asks the player to rate the game. Yes remembers the answer ("IsGameRated" = 1) and opens the store page,
// ending the flow that asked; later closes and resumes that flow.

#include <functional>
#include <string>

#include "game/ui/present/popup.h"

namespace zk {

class KeyValueStore;

class RateUsPopup : public Popup {
  public:
    static constexpr const char* IS_GAME_RATED_KEY = "IsGameRated";

    // Set by the template's builder. The store outlives the popup; unset hooks do nothing.
    KeyValueStore* Store = nullptr;
    // Opens the game's store page (a setting of the build).
    std::function<void()> OpenStorePage;
    // The analytics click event; the hub wires AnalyticsController::SendClickEvent.
    std::function<void(const std::string& name)> SendClickEvent;

    // `onComplete` runs when the player chooses later (may be empty).
    void Init(std::function<void()> onComplete) { _onComplete = std::move(onComplete); }

    void OnYesButtonClicked();
    void OnLaterButtonClicked();

  private:
    std::function<void()> _onComplete;
};

}  // namespace zk
