/*
 * Writes log lines in place of store operations, so no call here changes the player, raises
 * OnStoreInitialized or reports a result to its caller.
 */
#include "game/economy/purchase_controller.h"

#include "engine/core/log.h"

namespace zk {

void PurchaseController::Init() {
    log::Debug("Purchase hook Init: no store service");
}

void PurchaseController::BuyGold(int type) {
    if (type < 1 || type > 6) return;
    log::Debug("Purchase hook BuyGold {}", type);
}

void PurchaseController::BuyRemoveAds() {
    log::Debug("Purchase hook BuyRemoveAds");
}

void PurchaseController::RestorePurchases() {
    log::Info("RestorePurchases FAIL. Not initialized.");
}

}  // namespace zk
