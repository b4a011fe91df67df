/*
 * Runs a gift button's cycle: refresh until claimable, wait for a tap, claim, then start over. At
 * most one refresh loop is meant to run, tracked by _updateLoop.
 */
#include "game/economy/present/gift_button_ui.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/button.h"
#include "game/economy/present/top_bar_ui.h"
#include "game/ui/present/main_menu_ui.h"

namespace zk {

void GiftButtonUI::Start() {
    StartUpdateLoop();
}

void GiftButtonUI::StartUpdateLoop() {
    if (_updateLoop) StopRoutine(_updateLoop);
    _updateLoop = StartRoutine(UpdateLoop());
}

Routine GiftButtonUI::UpdateLoop() {
    while (true) {
        // Refreshed before the test, so the last pass has already shown the claimable state when
        // the loop ends.
        UpdateTexts();
        if (IsClaimable()) break;
        co_await WaitSeconds(REFRESH_SECONDS);
    }
    _updateLoop = {};
}

void GiftButtonUI::OnGiftClicked() {
    if (_claiming || !Gifts || (MainMenuUI && MainMenuUI->IsPageDragingNow()) || !IsClaimable()) return;
    _claiming = true;
    // The answer may come after the button is gone; the Ref lets the callback notice that and do
    // nothing.
    Ref<GiftButtonUI> self(this);
    // The controller answers at once when it sends nothing, so the state below is set first.
    if (GiftButton) GiftButton->interactable = false;
    if (_updateLoop) {
        StopRoutine(_updateLoop);
        _updateLoop = {};
    }
    if (TopBar) TopBar->FreezeGoldUI(true);
    if (OpenText) OpenText->SetActive(false);
    if (Loading) Loading->SetActive(true);
    Claim([self](bool success, int rewardedGold) {
        if (self) self->OnClaimComplete(success, rewardedGold);
    });
}

void GiftButtonUI::OnClaimComplete(bool /*success*/, int rewardedGold) {
    _claiming = false;
    if (TopBar) {
        // With no gold to show, the counter is released here; otherwise it is still frozen when
        // CollectCoin takes over.
        if (rewardedGold <= 0) {
            TopBar->FreezeGoldUI(false);
        } else {
            TopBar->CollectCoin(rewardedGold);
        }
    }
    StartUpdateLoop();
}

}  // namespace zk
