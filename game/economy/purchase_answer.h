#pragma once
// What a validation answer of "purchase-v2" does to the first queued purchase: the rules in one pure function,
// so the controller only carries them out.

#include <optional>
#include <string>

#include "common/wire/economy_dto.h"

namespace zk {

struct PurchaseAnswerOutcome {
    // The event to raise (OnPurchaseValidationEnd) with the gold gained; none raises nothing.
    std::optional<PurchaseStatus> event;
    int gain = 0;
    // The player's gold becomes this (the backend's total).
    std::optional<int> setGold;
    // The purchase leaves the queue; otherwise it is sent again on the loop's next pass.
    bool removeFromQueue = false;
    // The analytics purchase event goes out for the purchase's product.
    bool sendAnalytics = false;
};

// `answer` is what the backend (or the request pipeline, for a failure) gave; `itemType` the queued purchase's;
// `currentGold` the player's gold before the answer.
PurchaseAnswerOutcome DecidePurchaseAnswer(const PurchaseResponseDTO& answer, const std::string& itemType,
                                           int currentGold);

}  // namespace zk
