/*
 * Moves a player's gold for car purchases, gifts and credited payments, with SQLite as the
 * storage. Each change runs as one callback given to Database::Write: it reads the current rows,
 * fills an outcome captured by reference, and returns true to keep the transaction or false to
 * refuse. The balance is changed through ChangeGold, which also writes the ledger row, so gold,
 * ledger and the car, purchase or gift timer row are kept or dropped together.
 */
#include "common/wire/economy_dto.h"
#include "server/core/rules.h"
#include "server/storage/sqlite_stores.h"

namespace zk::server {

namespace {

class SqliteEconomyStore final : public EconomyStore {
  public:
    explicit SqliteEconomyStore(Database& db) : _db(db) {}

    BuyCarOutcome BuyCar(std::int64_t key, int carId, int price, std::int64_t now) override {
        BuyCarOutcome outcome;
        _db.Write([&](Connection& c) {
            int gold = 0;
            {
                auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
                q.Bind(key);
                if (!q.Step()) throw DbError("no such account");
                gold = static_cast<int>(q.Int(0));
            }
            // Set before the checks, so a refusal still reports the unchanged balance.
            outcome.gold = gold;
            // A negative price has to stop here: -50 would pass the gold check below, and -price
            // would then add 50 gold.
            if (price < 0) {
                outcome.status = static_cast<int>(BuyCarStatus::INVALID_ITEM);
                return false;
            }
            {
                // Ownership is tested before gold, so an owner who is short of gold gets
                // ALREADY_BOUGHT.
                auto owned = c.Prepare("SELECT 1 FROM cars WHERE user = ? AND car_id = ?");
                owned.Bind(key).Bind(carId);
                if (owned.Step()) {
                    outcome.status = static_cast<int>(BuyCarStatus::ALREADY_BOUGHT);
                    return false;
                }
            }
            // An exact match is enough: 300 gold buys a car priced 300 and leaves 0.
            if (gold < price) {
                outcome.status = static_cast<int>(BuyCarStatus::NOT_ENOUGH_GOLD);
                return false;
            }
            // The car row is kept only if ChangeGold succeeds too, since an exception leaves the
            // callback without returning true.
            c.Prepare("INSERT INTO cars (user, car_id) VALUES (?, ?)").Bind(key).Bind(carId).Run();
            outcome.gold = ChangeGold(c, key, -price, "buy-car", std::to_string(carId), now);
            outcome.status = static_cast<int>(BuyCarStatus::SUCCESSFUL);
            return true;
        });
        return outcome;
    }

    GiftOutcome ClaimFreeGift(std::int64_t key, std::int64_t now, int interval,
                              const std::function<int(int)>& reward) override {
        return Claim(key, now, interval, reward, false);
    }

    GiftOutcome ClaimCrownGift(std::int64_t key, std::int64_t now, int interval,
                               const std::function<int(int)>& reward) override {
        return Claim(key, now, interval, reward, true);
    }

    PurchaseOutcome CreditPurchase(std::int64_t key, const std::string& transactionId, const std::string& productId,
                                   int amount, std::int64_t now) override {
        PurchaseOutcome outcome;
        _db.Write([&](Connection& c) {
            {
                // Looks up the transaction id alone, without the user, so an id credited to one
                // account is refused for another as well.
                auto seen = c.Prepare("SELECT 1 FROM purchases WHERE transaction_id = ?");
                seen.Bind(transactionId);
                if (seen.Step()) {
                    outcome.status = static_cast<int>(PurchaseStatus::ALREADY_PURCHASED);
                    auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
                    q.Bind(key);
                    // A repeat answers the asking player's present balance, or 0 when the account
                    // has no row.
                    outcome.gold = q.Step() ? static_cast<int>(q.Int(0)) : 0;
                    return false;
                }
            }
            c.Prepare("INSERT INTO purchases (transaction_id, user, product_id, amount, at) VALUES (?, ?, ?, ?, ?)")
                .Bind(transactionId)
                .Bind(key)
                .Bind(productId)
                .Bind(amount)
                .Bind(now)
                .Run();
            outcome.gold = ChangeGold(c, key, amount, "purchase", transactionId, now);
            outcome.status = static_cast<int>(PurchaseStatus::SUCCESSFUL);
            return true;
        });
        return outcome;
    }

    int Gold(std::int64_t key) override {
        return _db.Read([&](Connection& c) {
            auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
            q.Bind(key);
            return q.Step() ? static_cast<int>(q.Int(0)) : 0;
        });
    }

  private:
    // Reads the timer of the chosen gift, tests it, then pays and restarts it. A refusal leaves
    // the gold, crown level and next time as read in the outcome.
    GiftOutcome Claim(std::int64_t key, std::int64_t now, int interval, const std::function<int(int)>& reward,
                      bool crownGift) {
        GiftOutcome outcome;
        _db.Write([&](Connection& c) {
            int trophy = 0;
            {
                auto q = c.Prepare(
                    "SELECT gold, trophy, crown_level, next_free_gift, next_crown_gift FROM users WHERE id = ?");
                q.Bind(key);
                if (!q.Step()) throw DbError("no such account");
                outcome.gold = static_cast<int>(q.Int(0));
                trophy = static_cast<int>(q.Int(1));
                outcome.crownLevel = static_cast<int>(q.Int(2));
                outcome.next = crownGift ? q.Int(4) : q.Int(3);
            }
            // A claim exactly at the stored time is accepted; one second or other unit earlier is
            // not.
            if (now < outcome.next) return false;
            if (crownGift && outcome.crownLevel < rules::MAX_CROWN_LEVEL) return false;
            // Called only once the claim is accepted, with the trophy count read in this same
            // transaction.
            outcome.reward = reward(trophy);
            // Counted from the claim, not from the old due time: claiming at 1000 with interval
            // 600 gives 1600, and waiting longer earns no extra gifts.
            outcome.next = now + interval;
            if (crownGift) {
                // Mirrors the crown_level = 0 written below, so the caller sees the level after
                // the claim.
                outcome.crownLevel = 0;
                c.Prepare("UPDATE users SET next_crown_gift = ?, crown_level = 0 WHERE id = ?")
                    .Bind(outcome.next)
                    .Bind(key)
                    .Run();
            } else {
                c.Prepare("UPDATE users SET next_free_gift = ? WHERE id = ?").Bind(outcome.next).Bind(key).Run();
            }
            outcome.gold = ChangeGold(c, key, outcome.reward, crownGift ? "crown-gift" : "free-gift", "", now);
            outcome.claimed = true;
            return true;
        });
        return outcome;
    }

    // Held by reference, so the Database must outlive the store.
    Database& _db;
};

}  // namespace

std::unique_ptr<EconomyStore> MakeSqliteEconomyStore(Database& db) {
    return std::make_unique<SqliteEconomyStore>(db);
}

}  // namespace zk::server
