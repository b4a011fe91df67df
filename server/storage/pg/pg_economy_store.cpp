/*
 * Reads and changes one account's gold, cars, gift times and purchases in PostgreSQL. PgEconomyTx
 * ties its statements to one account, one transaction and one timestamp, so its changes commit or
 * fail together. PgEconomyStore hands that type to the shared base and adds a plain balance read
 * that takes no row lock.
 */
#include "server/storage/pg/pg_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

class PgEconomyTx final : public EconomyTx {
  public:
    PgEconomyTx(PgTx& tx, std::int64_t key, std::int64_t now) : _tx(tx), _key(key), _now(now) {}

    // FOR UPDATE keeps the user row locked until the transaction ends, so another transaction
    // locking the same account waits and the values returned stay current for the checks that
    // follow.
    Player LockPlayer() override {
        auto user = _tx.Exec(
            "SELECT gold, trophy, crown_level, next_free_gift, next_crown_gift FROM users WHERE id = $1 FOR UPDATE",
            _key);
        if (user.empty()) throw DbError("no such account");
        const auto& r = user[0];
        return Player{static_cast<int>(r[0].as<std::int64_t>()), r[1].as<int>(), r[2].as<int>(),
                      r[3].as<std::int64_t>(), r[4].as<std::int64_t>()};
    }
    bool OwnsCar(int carId) override {
        return !_tx.Exec("SELECT 1 FROM cars WHERE account = $1 AND car_id = $2", _key, carId).empty();
    }
    // The primary key is (account, car_id), so adding a car already owned throws; OwnsCar tells
    // beforehand.
    void AddCar(int carId) override { _tx.Exec("INSERT INTO cars (account, car_id) VALUES ($1, $2)", _key, carId); }
    void SetNextFreeGift(std::int64_t next) override {
        _tx.Exec("UPDATE users SET next_free_gift = $1 WHERE id = $2", next, _key);
    }
    void SetNextCrownGift(std::int64_t next) override {
        _tx.Exec("UPDATE users SET next_crown_gift = $1, crown_level = 0 WHERE id = $2", next, _key);
    }
    // False when the transaction id is already stored, for whichever account, so a repeated
    // purchase can be told from a new one.
    bool RecordPurchase(const std::string& transactionId, const std::string& productId, int amount) override {
        return _tx.Exec(
                      "INSERT INTO purchases (transaction_id, account, product_id, amount, at) "
                      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (transaction_id) DO NOTHING",
                      transactionId, _key, productId, amount, _now)
                   .affected_rows() == 1;
    }
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        return PgChangeGold(_tx, _key, delta, reason, ref, _now);
    }

  private:
    PgTx& _tx;
    std::int64_t _key;
    std::int64_t _now;
};

class PgEconomyStore final : public EconomyStoreBase<PgDatabase, PgEconomyTx> {
  public:
    using EconomyStoreBase::EconomyStoreBase;

    int Gold(std::int64_t key) override {
        return _db.Read([&](PgTx& tx) {
            auto user = tx.Exec("SELECT gold FROM users WHERE id = $1", key);
            return user.empty() ? 0 : static_cast<int>(user[0][0].as<std::int64_t>());
        });
    }
};

}  // namespace

std::unique_ptr<EconomyStore> MakePgEconomyStore(PgDatabase& db) {
    return std::make_unique<PgEconomyStore>(db);
}

}  // namespace zk::server
