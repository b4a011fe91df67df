#pragma once
// Gold: every balance change is one transaction that writes a ledger row with the new balance; no balance
// goes below zero. Thread-safe; DbError on storage failure.

#include <cstdint>
#include <functional>
#include <string>

#include "server/core/economy_decisions.h"  // the outcomes

namespace zk::server {

// The largest balance: the wire carries 32-bit totals.
inline constexpr std::int64_t MAX_GOLD = 2'000'000'000;

class EconomyStore {
  public:
    virtual ~EconomyStore() = default;
    // `price` < 0 means the car does not exist.
    virtual BuyCarOutcome BuyCar(std::int64_t key, int carId, int price, std::int64_t now) = 0;
    // `reward` maps the player's trophy total to the gift's gold.
    virtual GiftOutcome ClaimFreeGift(std::int64_t key, std::int64_t now, int interval,
                                      const std::function<int(int trophy)>& reward) = 0;
    virtual GiftOutcome ClaimCrownGift(std::int64_t key, std::int64_t now, int interval,
                                       const std::function<int(int trophy)>& reward) = 0;
    // Credits a store transaction once; ALREADY_PURCHASED when the transaction id was credited before.
    virtual PurchaseOutcome CreditPurchase(std::int64_t key, const std::string& transactionId,
                                           const std::string& productId, int amount, std::int64_t now) = 0;
    // An operator's change of the balance by `amount` (negative to take back), with `reason` in its ledger row.
    virtual GrantOutcome GrantGold(std::int64_t key, int amount, const std::string& reason, std::int64_t now) = 0;
    virtual int Gold(std::int64_t key) = 0;
};

}  // namespace zk::server
