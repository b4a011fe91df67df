/*
 * Draws the crown gift in one of three states chosen by UpdateTexts: waiting for its time, filling
 * the bar, or ready to open. The time is tested first, so during the countdown the bar stays
 * hidden even if it is full.
 */
#include "game/economy/present/crown_gift_ui.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/economy/gift_controller.h"

namespace zk {

bool CrownGiftUI::IsClaimable() const {
    return Gifts && Gifts->IsCrownGiftClaimable();
}

void CrownGiftUI::UpdateTexts() {
    if (Loading) Loading->SetActive(false);
    const bool available = Gifts && Gifts->IsCrownGiftAvaivable();
    // Follows the time alone, while IsClaimable also needs a full bar.
    if (GiftButton) GiftButton->interactable = available;
    if (TimeText) TimeText->Owner().SetActive(!available);
    if (!available) {
        if (TimeText && Gifts) TimeText->text = Gifts->GetCrownGiftDeltaTimePrettyText();
        if (OpenText) OpenText->SetActive(false);
        if (FillBarParent) FillBarParent->SetActive(false);
        return;
    }
    const bool claimable = IsClaimable();
    if (OpenText) OpenText->SetActive(claimable);
    if (FillBarParent) FillBarParent->SetActive(!claimable);
    if (!claimable) ArrangeFillBar();
}

void CrownGiftUI::ArrangeFillBar() {
    const int level = Gifts ? Gifts->CrownLevel() : 0;
    // At level 7 the bar is 7 × 70 = 490 wide and the text reads "7/10".
    if (FillBar) FillBar->SetSize({static_cast<float>(level) * CROWN_WIDTH, BAR_HEIGHT});
    if (FillBarText) FillBarText->text = std::to_string(level) + "/" + std::to_string(GiftController::CROWN_BAR);
}

void CrownGiftUI::Claim(std::function<void(bool, int)> onComplete) {
    Gifts->ClaimCrownGift(std::move(onComplete));
}

}  // namespace zk
