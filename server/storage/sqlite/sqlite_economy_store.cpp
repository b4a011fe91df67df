/*
 * Reads and changes one account's gold, cars, gift times and purchases in SQL. The transaction
 * class ties a connection, an account key and a time together, so each call in one economy action
 * works on the same account inside the same open transaction. The store class hands that type to
 * its base and adds only the plain balance read, which uses a pooled connection and does not wait
 * for the writer.
 */
#include "server/storage/sqlite/sqlite_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// The single writer runs one transaction at a time, so reading a row is locking it.
class SqliteEconomyTx final : public EconomyTx {
  public:
    SqliteEconomyTx(Connection& c, std::int64_t key, std::int64_t now) : _c(c), _key(key), _now(now) {}

    // Takes no lock of its own: the row stays as read only while this runs in the writer's turn. A
    // missing account throws, and Write then undoes the whole change.
    Player LockPlayer() override {
        auto q =
            _c.Prepare("SELECT gold, trophy, crown_level, next_free_gift, next_crown_gift FROM users WHERE id = ?");
        q.Bind(_key);
        if (!q.Step()) throw DbError("no such account");
        return Player{static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1)), static_cast<int>(q.Int(2)), q.Int(3),
                      q.Int(4)};
    }
    bool OwnsCar(int carId) override {
        auto q = _c.Prepare("SELECT 1 FROM cars WHERE user = ? AND car_id = ?");
        q.Bind(_key).Bind(carId);
        return q.Step();
    }
    // Has no conflict clause, so a car that may already be owned needs an OwnsCar check first in
    // the same transaction.
    void AddCar(int carId) override {
        _c.Prepare("INSERT INTO cars (user, car_id) VALUES (?, ?)").Bind(_key).Bind(carId).Run();
    }
    void SetNextFreeGift(std::int64_t next) override {
        _c.Prepare("UPDATE users SET next_free_gift = ? WHERE id = ?").Bind(next).Bind(_key).Run();
    }
    // Resets the crown level in the same statement, so the gift time never moves on with the old
    // crowns still in place.
    void SetNextCrownGift(std::int64_t next) override {
        _c.Prepare("UPDATE users SET next_crown_gift = ?, crown_level = 0 WHERE id = ?").Bind(next).Bind(_key).Run();
    }
    // True only for the first use of a transaction id. A repeat, even from another account,
    // changes 0 rows and gives false, so pay out only on true.
    bool RecordPurchase(const std::string& transactionId, const std::string& productId, int amount) override {
        return _c.Prepare(
                     "INSERT INTO purchases (transaction_id, user, product_id, amount, at) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT (transaction_id) DO NOTHING")
                   .Bind(transactionId)
                   .Bind(_key)
                   .Bind(productId)
                   .Bind(amount)
                   .Bind(_now)
                   .Run() == 1;
    }
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        // Needs the qualified name: a plain ChangeGold would find this member instead.
        return zk::server::ChangeGold(_c, _key, delta, reason, ref, _now);
    }

  private:
    Connection& _c;
    std::int64_t _key;
    std::int64_t _now;
};

class SqliteEconomyStore final : public EconomyStoreBase<SqliteDatabase, SqliteEconomyTx> {
  public:
    using EconomyStoreBase::EconomyStoreBase;

    // An unknown key gives 0, the same as an empty balance.
    int Gold(std::int64_t key) override {
        return _db.Read([&](Connection& c) {
            auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
            q.Bind(key);
            return q.Step() ? static_cast<int>(q.Int(0)) : 0;
        });
    }
};

}  // namespace

std::unique_ptr<EconomyStore> MakeSqliteEconomyStore(SqliteDatabase& db) {
    return std::make_unique<SqliteEconomyStore>(db);
}

}  // namespace zk::server
