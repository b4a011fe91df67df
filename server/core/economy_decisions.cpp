/*
 * Decides car purchases, gifts, credits and grants inside a transaction and returns whether it is
 * to be kept. Each function resets its outcome, locks the player's row and changes the gold only
 * after its checks, so a refusal returns false with the current balance filled in.
 */
#include "server/core/economy_decisions.h"

#include "common/rules.h"

namespace zk::server {

bool BuyCarIn(EconomyTx& tx, int carId, int price, BuyCarOutcome& outcome) {
    outcome = BuyCarOutcome{};
    outcome.gold = tx.LockPlayer().gold;
    outcome.status = [&] {
        // A negative price would turn the charge below into a credit. The order of the tests picks
        // the answer: a car already owned is reported as such even when the gold is short too.
        if (price < 0) return BuyCarStatus::INVALID_ITEM;
        if (tx.OwnsCar(carId)) return BuyCarStatus::ALREADY_BOUGHT;
        if (outcome.gold < price) return BuyCarStatus::NOT_ENOUGH_GOLD;
        return BuyCarStatus::SUCCESSFUL;
    }();
    if (outcome.status != BuyCarStatus::SUCCESSFUL) return false;
    tx.AddCar(carId);
    outcome.gold = tx.ChangeGold(-price, "buy-car", std::to_string(carId));
    return true;
}

bool ClaimGiftIn(EconomyTx& tx, Gift gift, std::int64_t now, int interval, const std::function<int(int)>& reward,
                 GiftOutcome& outcome) {
    outcome = GiftOutcome{};
    const bool crown = gift == Gift::Crown;
    auto player = tx.LockPlayer();
    outcome.gold = player.gold;
    outcome.crownLevel = player.crownLevel;
    outcome.next = crown ? player.nextCrownGift : player.nextFreeGift;
    // A claim at the exact due time passes. With next = 1000, now = 1200 and an interval of 3600,
    // the new time is 4800, counted from the claim and not from the due time.
    if (now < outcome.next) return false;
    if (crown && player.crownLevel < rules::MAX_CROWN_LEVEL) return false;
    outcome.reward = reward(player.trophy);
    outcome.next = now + interval;
    if (crown) {
        outcome.crownLevel = 0;
        tx.SetNextCrownGift(outcome.next);
    } else {
        tx.SetNextFreeGift(outcome.next);
    }
    outcome.gold = tx.ChangeGold(outcome.reward, crown ? "crown-gift" : "free-gift", "");
    outcome.claimed = true;
    return true;
}

bool CreditPurchaseIn(EconomyTx& tx, const std::string& transactionId, const std::string& productId, int amount,
                      PurchaseOutcome& outcome) {
    outcome = PurchaseOutcome{};
    // The balance's row lock first, as every other change of it takes it: a purchase row touched before it
    // let a buy-car waiting in between deadlock with this credit.
    outcome.gold = tx.LockPlayer().gold;
    // The transaction id guards against a second credit: when it is recorded already, the gold
    // stays as it is.
    if (!tx.RecordPurchase(transactionId, productId, amount)) {
        outcome.status = PurchaseStatus::ALREADY_PURCHASED;
        return false;
    }
    outcome.gold = tx.ChangeGold(amount, "purchase", transactionId);
    outcome.status = PurchaseStatus::SUCCESSFUL;
    return true;
}

bool GrantGoldIn(EconomyTx& tx, int amount, const std::string& reason, GrantOutcome& outcome) {
    outcome = GrantOutcome{};
    outcome.gold = tx.LockPlayer().gold;
    // A balance of 100 with -100 gives 0 and passes; with -150 it gives -50 and is refused. The
    // cast keeps this sum from overflowing an int.
    if (static_cast<std::int64_t>(outcome.gold) + amount < 0) return false;
    outcome.gold = tx.ChangeGold(amount, "admin-grant", reason);
    outcome.granted = true;
    return true;
}

}  // namespace zk::server
