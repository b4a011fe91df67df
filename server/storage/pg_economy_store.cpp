/*
 * Moves an account's gold for car purchases, bought gold and timed gifts, and reads the balance,
 * all in PostgreSQL. Each change runs in one _db.Write transaction that first locks the account's
 * users row, so its checks and its writes see the same balance. The body returns true once it has
 * written and false where it wrote nothing; the outcome is filled in either way and handed back.
 * The gold itself changes through PgChangeGold, called with a reason and a reference. An unknown
 * account throws DbError from a change, while a plain read gives 0.
 */
#include "common/wire/economy_dto.h"
#include "server/core/rules.h"
#include "server/storage/pg_stores.h"

namespace zk::server {

namespace {

class PgEconomyStore final : public EconomyStore {
  public:
    explicit PgEconomyStore(PgDatabase& db) : _db(db) {}

    BuyCarOutcome BuyCar(std::int64_t key, int carId, int price, std::int64_t now) override {
        BuyCarOutcome outcome;
        _db.Write([&](PgTx& tx) {
            // Should the body run more than once, nothing of an earlier run may stay in the
            // outcome.
            outcome = BuyCarOutcome{};
            // The row lock keeps concurrent changes of this balance one after the other.
            auto user = tx.Exec("SELECT gold FROM users WHERE id = $1 FOR UPDATE", key);
            if (user.empty()) throw DbError("no such account");
            int gold = static_cast<int>(user[0][0].as<std::int64_t>());
            // Set before the checks, so that a refusal also tells the current balance.
            outcome.gold = gold;
            // Without this check a price of -50 would add 50 gold below. A price of 0 passes and
            // gives the car for nothing.
            if (price < 0) {
                outcome.status = static_cast<int>(BuyCarStatus::INVALID_ITEM);
                return false;
            }
            // Checked before the balance: a player who owns the car and is also short of gold is
            // told ALREADY_BOUGHT. The row lock keeps a second purchase of the same account from
            // slipping in between this check and the INSERT.
            if (!tx.Exec("SELECT 1 FROM cars WHERE account = $1 AND car_id = $2", key, carId).empty()) {
                outcome.status = static_cast<int>(BuyCarStatus::ALREADY_BOUGHT);
                return false;
            }
            // Exactly enough is enough: 500 gold buys a car of 500 and leaves 0.
            if (gold < price) {
                outcome.status = static_cast<int>(BuyCarStatus::NOT_ENOUGH_GOLD);
                return false;
            }
            // The car and its payment are written in the same transaction, so neither is kept
            // without the other.
            tx.Exec("INSERT INTO cars (account, car_id) VALUES ($1, $2)", key, carId);
            outcome.gold = PgChangeGold(tx, key, -price, "buy-car", std::to_string(carId), now);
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

    // The transaction id makes a credit count once: sending the same purchase again adds no row
    // and no gold, and is answered ALREADY_PURCHASED with the current balance.
    PurchaseOutcome CreditPurchase(std::int64_t key, const std::string& transactionId, const std::string& productId,
                                   int amount, std::int64_t now) override {
        PurchaseOutcome outcome;
        _db.Write([&](PgTx& tx) {
            outcome = PurchaseOutcome{};
            // The balance's row lock first, as every other change of it takes it: the purchase row's key
            // check alone shares the row, and a buy-car waiting for it between that share and the gold
            // update made the two deadlock.
            if (tx.Exec("SELECT 1 FROM users WHERE id = $1 FOR UPDATE", key).empty()) throw DbError("no such account");
            // A concurrent credit of the same transaction waits here for the first one, then finds it.
            auto added = tx.Exec(
                "INSERT INTO purchases (transaction_id, account, product_id, amount, at) VALUES ($1, $2, $3, $4, $5) "
                "ON CONFLICT (transaction_id) DO NOTHING",
                transactionId, key, productId, amount, now);
            // No row added means the id was already there, whichever account it was credited to.
            if (added.affected_rows() != 1) {
                outcome.status = static_cast<int>(PurchaseStatus::ALREADY_PURCHASED);
                auto user = tx.Exec("SELECT gold FROM users WHERE id = $1", key);
                outcome.gold = user.empty() ? 0 : static_cast<int>(user[0][0].as<std::int64_t>());
                return false;
            }
            outcome.gold = PgChangeGold(tx, key, amount, "purchase", transactionId, now);
            outcome.status = static_cast<int>(PurchaseStatus::SUCCESSFUL);
            return true;
        });
        return outcome;
    }

    // Takes no lock, so the balance may have changed by the time the caller uses it; a change must
    // read it again under the lock.
    int Gold(std::int64_t key) override {
        return _db.Read([&](PgTx& tx) {
            auto user = tx.Exec("SELECT gold FROM users WHERE id = $1", key);
            return user.empty() ? 0 : static_cast<int>(user[0][0].as<std::int64_t>());
        });
    }

  private:
    // The one path of both gifts: crownGift picks which due time is read and moved on, and adds
    // the condition on the crown level.
    GiftOutcome Claim(std::int64_t key, std::int64_t now, int interval, const std::function<int(int)>& reward,
                      bool crownGift) {
        GiftOutcome outcome;
        _db.Write([&](PgTx& tx) {
            outcome = GiftOutcome{};
            auto user = tx.Exec(
                "SELECT gold, trophy, crown_level, next_free_gift, next_crown_gift FROM users WHERE id = $1 FOR UPDATE",
                key);
            if (user.empty()) throw DbError("no such account");
            const auto& r = user[0];
            // Balance, crown level and due time are filled in before the checks, so a refused
            // claim still shows them.
            outcome.gold = static_cast<int>(r[0].as<std::int64_t>());
            int trophy = r[1].as<int>();
            outcome.crownLevel = r[2].as<int>();
            outcome.next = crownGift ? r[4].as<std::int64_t>() : r[3].as<std::int64_t>();
            // The gift is due from the very second in outcome.next.
            if (now < outcome.next) return false;
            if (crownGift && outcome.crownLevel < rules::MAX_CROWN_LEVEL) return false;
            // Asked for only once the claim is accepted, with the trophy count read under the row
            // lock.
            outcome.reward = reward(trophy);
            // The wait starts at the claim, not at the time the gift fell due: due at 1000,
            // claimed at 1500 with an interval of 600, the next one is due at 2100.
            outcome.next = now + interval;
            if (crownGift) {
                // A crown gift uses up the crown level; the outcome must show the same 0 as the
                // row.
                outcome.crownLevel = 0;
                tx.Exec("UPDATE users SET next_crown_gift = $1, crown_level = 0 WHERE id = $2", outcome.next, key);
            } else {
                tx.Exec("UPDATE users SET next_free_gift = $1 WHERE id = $2", outcome.next, key);
            }
            outcome.gold = PgChangeGold(tx, key, outcome.reward, crownGift ? "crown-gift" : "free-gift", "", now);
            outcome.claimed = true;
            return true;
        });
        return outcome;
    }

    // Not owned: the database must outlive the store.
    PgDatabase& _db;
};

}  // namespace

std::unique_ptr<EconomyStore> MakePgEconomyStore(PgDatabase& db) {
    return std::make_unique<PgEconomyStore>(db);
}

}  // namespace zk::server
