/*
 * Handles the two answers to the rating request; they differ in what becomes of the stored
 * callback, which yes drops and later passes on.
 */
#include "game/ui/present/rate_us_popup.h"

#include <utility>

#include "engine/store/key_value_store.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void RateUsPopup::OnYesButtonClicked() {
    PlayClickButtonAudio();
    _onComplete = nullptr;  // the flow that asked ends here
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
    if (SendClickEvent) SendClickEvent("rate_us");
    if (OpenStorePage) OpenStorePage();
    if (Store) Store->SetInt(IS_GAME_RATED_KEY, 1);
}

void RateUsPopup::OnLaterButtonClicked() {
    PlayClickButtonAudio();
    std::function<void()> onComplete = std::move(_onComplete);
    _onComplete = nullptr;
    if (PopupController* popups = Controller()) {
        // The controller runs it once the popup has faded out; without a controller it runs at
        // once, so the flow still resumes.
        popups->CloseActivePopup(true, std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

}  // namespace zk
