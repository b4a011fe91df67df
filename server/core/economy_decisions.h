#pragma once
// The economy's gold decisions, written once for every storage backend. A backend gives only its reads and
// writes of one player inside one transaction (EconomyTx); the decision says what changes and whether the
// transaction is kept. Each decision sets its outcome afresh, because a backend may run a transaction that
// lost a race again from the start.

#include <cstdint>
#include <functional>
#include <string>

#include "common/wire/economy_dto.h"

namespace zk::server {

// What the decisions give back; the stores answer them as they are.
struct BuyCarOutcome {
    BuyCarStatus status = BuyCarStatus::INVALID_ITEM;
    int gold = 0;
};

struct GiftOutcome {
    bool claimed = false;  // false: not due yet (or, for the crown gift, fewer than 10 crowns)
    int gold = 0;
    int reward = 0;
    int crownLevel = 0;
    std::int64_t next = 0;
};

struct PurchaseOutcome {
    PurchaseStatus status = PurchaseStatus::ERROR;
    int gold = 0;
};

struct GrantOutcome {
    bool granted = false;  // false: the balance would have gone below zero; nothing changed
    int gold = 0;          // the balance afterwards
};

// One player's economy inside one transaction; the backend binds the player and the time. Its methods throw
// the backend's DbError on storage failure.
class EconomyTx {
  public:
    struct Player {
        int gold = 0;
        int trophy = 0;
        int crownLevel = 0;
        std::int64_t nextFreeGift = 0;
        std::int64_t nextCrownGift = 0;
    };
    virtual ~EconomyTx() = default;
    // The player's row, locked until the transaction ends so that changes of one balance take turns. Called
    // first, before any other row is touched. Throws DbError when there is no such account.
    virtual Player LockPlayer() = 0;
    virtual bool OwnsCar(int carId) = 0;
    virtual void AddCar(int carId) = 0;
    virtual void SetNextFreeGift(std::int64_t next) = 0;
    // Sets when the next crown gift is due and spends the crowns (the crown level goes back to 0).
    virtual void SetNextCrownGift(std::int64_t next) = 0;
    // Records the store transaction for the player unless it was recorded before (a concurrent call that
    // records it waits for this one and then finds it). True when recorded now.
    virtual bool RecordPurchase(const std::string& transactionId, const std::string& productId, int amount) = 0;
    // Adds `delta` to the balance and writes its ledger row; the new balance.
    virtual int ChangeGold(int delta, const char* reason, const std::string& ref) = 0;
};

enum class Gift { Free, Crown };

// Each returns true when the transaction's changes are to be kept.
// Buys car `carId` for `price` (< 0: no such car): INVALID_ITEM, ALREADY_BOUGHT, NOT_ENOUGH_GOLD or, charged
// with a "buy-car" ledger row, SUCCESSFUL.
bool BuyCarIn(EconomyTx& tx, int carId, int price, BuyCarOutcome& outcome);
// Pays the gift when it is due at `now` (a crown gift also needs the full crown level): `reward(trophy)`
// gold, the next one due `interval` seconds later.
bool ClaimGiftIn(EconomyTx& tx, Gift gift, std::int64_t now, int interval, const std::function<int(int)>& reward,
                 GiftOutcome& outcome);
// Credits `amount` for a store transaction once; ALREADY_PURCHASED when it was credited before.
bool CreditPurchaseIn(EconomyTx& tx, const std::string& transactionId, const std::string& productId, int amount,
                      PurchaseOutcome& outcome);

// An operator's grant of `amount` gold (negative takes gold back), written with an "admin-grant" ledger row
// whose ref is `reason`; refused, writing nothing, when the balance would go below zero.
bool GrantGoldIn(EconomyTx& tx, int amount, const std::string& reason, GrantOutcome& outcome);

}  // namespace zk::server
