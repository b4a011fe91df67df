/*
 * Maps the state of the free gift to the parts of its button, which swap between countdown and
 * open caption, and forwards the claim to the gift controller.
 */
#include "game/economy/present/free_gift_ui.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/text.h"
#include "game/economy/gift_controller.h"

namespace zk {

bool FreeGiftUI::IsClaimable() const {
    return Gifts && Gifts->IsFreeGiftClaimable();
}

void FreeGiftUI::UpdateTexts() {
    if (Loading) Loading->SetActive(false);
    const bool claimable = IsClaimable();
    if (GiftButton) GiftButton->interactable = claimable;
    if (TimeText) TimeText->Owner().SetActive(!claimable);
    if (NextInText) NextInText->SetActive(!claimable);
    if (OpenText) OpenText->SetActive(claimable);
    if (!claimable && TimeText && Gifts) TimeText->text = Gifts->GetFreeGiftDeltaTimePrettyText();
}

// Gifts must be set here; OnGiftClicked returns before this call when it is null.
void FreeGiftUI::Claim(std::function<void(bool, int)> onComplete) {
    Gifts->ClaimFreeGift(std::move(onComplete));
}

}  // namespace zk
