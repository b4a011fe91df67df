/*
 * Keeps accounts in the SQLite tables users, credentials, cars and ledger. Lookups run inside
 * _db.Read and build an account in two steps, the users row first and then its cars; the
 * single-column setters run inside _db.Write and report whether a row matched. SqliteAccountTx
 * works on a connection handed to it and neither begins nor commits anything itself. Gold changes
 * go through the free ChangeGold, which updates the balance and adds the ledger row on the
 * caller's connection, so the caller's transaction must cover both.
 */
#include <algorithm>

#include "server/storage/sqlite/sqlite_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// ReadAccount reads these by position, so a column added or moved here must change there too.
constexpr const char* ACCOUNT_COLUMNS =
    "id, user_id, nickname, country, gold, trophy, max_trophy, crown_level, next_free_gift, next_crown_gift, "
    "COALESCE(fb_id, '')";

// Needs a query whose Step has just returned true. The cars stay empty until ReadCars fills them.
Account ReadAccount(Query& q) {
    Account a;
    a.key = q.Int(0);
    a.userId = q.Text(1);
    a.nickname = q.Text(2);
    a.country = q.Text(3);
    a.gold = static_cast<int>(q.Int(4));
    a.trophy = static_cast<int>(q.Int(5));
    a.maxTrophy = static_cast<int>(q.Int(6));
    a.crownLevel = static_cast<int>(q.Int(7));
    a.nextFreeGift = q.Int(8);
    a.nextCrownGift = q.Int(9);
    a.fbId = q.Text(10);
    return a;
}

class SqliteAccountTx final : public AccountTx {
  public:
    explicit SqliteAccountTx(Connection& c) : _c(c) {}

    std::optional<std::int64_t> AddUser(const NewAccount& account) override {
        {
            // A taken user id is answered with none here, before anything is inserted.
            auto exists = _c.Prepare("SELECT 1 FROM users WHERE user_id = ?");
            exists.Bind(account.userId);
            if (exists.Step()) return std::nullopt;
        }
        // The starting trophies are also the highest so far: 100 gives trophy 100 and max_trophy
        // 100. Gold starts at 0, without a ledger row.
        _c.Prepare(
              "INSERT INTO users (user_id, nickname, country, gold, trophy, max_trophy, created_at) "
              "VALUES (?, ?, ?, 0, ?, ?, ?)")
            .Bind(account.userId)
            .Bind(account.nickname)
            .Bind(account.country)
            .Bind(account.trophy)
            .Bind(account.trophy)
            .Bind(account.now)
            .Run();
        // Read right after the insert, since another insert on this connection would replace it.
        return _c.LastInsertId();
    }
    void AddCredential(std::int64_t key, const std::string& passwordHash, std::int64_t now) override {
        _c.Prepare("INSERT INTO credentials (user, hash, created_at) VALUES (?, ?, ?)")
            .Bind(key)
            .Bind(passwordHash)
            .Bind(now)
            .Run();
    }
    void AddCar(std::int64_t key, int carId) override {
        _c.Prepare("INSERT INTO cars (user, car_id) VALUES (?, ?)").Bind(key).Bind(carId).Run();
    }
    int ChangeGold(std::int64_t key, int delta, const char* reason, std::int64_t now) override {
        // Qualified, because inside the class the plain name finds this method and not the free
        // function.
        return zk::server::ChangeGold(_c, key, delta, reason, "", now);
    }
    std::optional<std::int64_t> FbIdOwner(const std::string& fbId) override {
        auto q = _c.Prepare("SELECT id FROM users WHERE fb_id = ?");
        q.Bind(fbId);
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
    }
    bool SetFbIdIfNone(std::int64_t key, const std::string& fbId) override {
        // The check and the change are one statement. No row changes when the account is missing
        // or already has an id, even the same one, and the result is then false.
        return _c.Prepare("UPDATE users SET fb_id = ? WHERE id = ? AND fb_id IS NULL").Bind(fbId).Bind(key).Run() == 1;
    }

  private:
    Connection& _c;
};

class SqliteAccountStore final : public AccountStoreBase<SqliteDatabase, SqliteAccountTx> {
  public:
    using AccountStoreBase::AccountStoreBase;

    std::optional<Account> FindByUserId(const std::string& userId) override { return FindWhere("user_id = ?", userId); }
    std::optional<Account> FindByKey(std::int64_t key) override { return FindWhere("id = ?", key); }
    std::optional<Account> FindByFbId(const std::string& fbId) override { return FindWhere("fb_id = ?", fbId); }

    std::vector<std::string> CredentialHashes(std::int64_t key) override {
        return _db.Read([&](Connection& c) {
            std::vector<std::string> hashes;
            // Newest credential first.
            auto q = c.Prepare("SELECT hash FROM credentials WHERE user = ? ORDER BY id DESC");
            q.Bind(key);
            while (q.Step()) hashes.push_back(q.Text(0));
            return hashes;
        });
    }

    bool SetNickname(std::int64_t key, const std::string& nickname) override {
        return _db.Write([&](Connection& c) {
            // SQLite counts a matched row even when the value stays the same, so false means that
            // no such account exists.
            return c.Prepare("UPDATE users SET nickname = ? WHERE id = ?").Bind(nickname).Bind(key).Run() == 1;
        });
    }

    bool SetCountry(std::int64_t key, const std::string& country) override {
        return _db.Write([&](Connection& c) {
            return c.Prepare("UPDATE users SET country = ? WHERE id = ?").Bind(country).Bind(key).Run() == 1;
        });
    }

  protected:
    std::vector<Account> ReadByFbIds(const std::string& idsJson) override {
        return _db.Read([&](Connection& c) {
            std::vector<Account> accounts;
            {
                // The ids arrive as one JSON array that json_each turns into rows, so one cached
                // statement serves lists of any length. An id listed twice still gives its account
                // once, unknown ids give nothing, and the order is not fixed.
                auto q = c.Prepare(std::string("SELECT ") + ACCOUNT_COLUMNS +
                                   " FROM users WHERE fb_id IN (SELECT value FROM json_each(?))");
                q.Bind(idsJson);
                while (q.Step()) accounts.push_back(ReadAccount(q));
            }
            for (auto& account : accounts) ReadCars(c, account);
            return accounts;
        });
    }

  private:
    static void ReadCars(Connection& c, Account& account) {
        auto cars = c.Prepare("SELECT car_id FROM cars WHERE user = ? ORDER BY car_id");
        cars.Bind(account.key);
        while (cars.Step()) account.cars.push_back(static_cast<int>(cars.Int(0)));
    }

    // `where` becomes part of the SQL text, so it must be a fixed condition with a single `?`; the
    // value itself is only ever bound. Each condition gets its own cached statement.
    template <typename Value>
    std::optional<Account> FindWhere(const char* where, const Value& value) {
        return _db.Read([&](Connection& c) -> std::optional<Account> {
            std::optional<Account> account;
            {
                auto q = c.Prepare(std::string("SELECT ") + ACCOUNT_COLUMNS + " FROM users WHERE " + where);
                q.Bind(value);
                if (!q.Step()) return std::nullopt;
                account = ReadAccount(q);
            }
            ReadCars(c, *account);
            return account;
        });
    }
};

}  // namespace

int ChangeGold(Connection& c, std::int64_t key, int delta, const char* reason, const std::string& ref,
               std::int64_t now) {
    std::int64_t balance = 0;
    {
        auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
        q.Bind(key);
        // Both throws come before the first change, so a refused call has written nothing itself.
        if (!q.Step()) throw DbError("no such account");
        balance = q.Int(0) + delta;
    }
    // With 50 gold a delta of -50 passes and leaves 0, while -51 throws.
    if (balance < 0) throw DbError("balance would go negative");
    // Gold above the cap is lost, but the ledger keeps the delta as asked: at MAX_GOLD - 30, a
    // delta of 50 records 50 with a balance of MAX_GOLD.
    balance = std::min(balance, MAX_GOLD);
    c.Prepare("UPDATE users SET gold = ? WHERE id = ?").Bind(balance).Bind(key).Run();
    c.Prepare("INSERT INTO ledger (user, delta, balance, reason, ref, at) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(key)
        .Bind(delta)
        .Bind(balance)
        .Bind(reason)
        .Bind(ref)
        .Bind(now)
        .Run();
    return static_cast<int>(balance);
}

std::unique_ptr<AccountStore> MakeSqliteAccountStore(SqliteDatabase& db) {
    return std::make_unique<SqliteAccountStore>(db);
}

}  // namespace zk::server
