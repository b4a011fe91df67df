#pragma once
// In-app purchases: six gold packs and the removal of advertisements, bought through the store service
// and validated by the backend in a loop. No store service exists yet, so the operations are hooks; the
// store is never initialised and nothing can be bought.
//
// A component of the controller hub. Main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace zk {

class PurchaseController : public Component {
  public:
    // Raised once the store service is ready (never, until one exists).
    Event<> OnStoreInitialized;

    // Hook: fills the product map, starts the store service and the validation loop (every 2 s, the queued
    // receipts of the player record to "purchase-v2"). Start-up calls it once the player is logged in.
    void Init();
    // Hook: buys gold pack `type` (1..6); other values do nothing.
    void BuyGold(int type);
    // Hook: buys the removal of advertisements.
    void BuyRemoveAds();
    // Hook: forwards to the store service's restore (Apple platforms and desktop).
    void RestorePurchases();
    bool IsStoreInitialized() const { return false; }
};

}  // namespace zk
