#include <charconv>

#include "server/storage/pg/pg_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// The cars come in the same statement, as "0,3,7", so that one read sees one state.
constexpr const char* ACCOUNT_SELECT =
    "SELECT u.id, u.user_id, u.nickname, u.country, u.gold, u.trophy, u.max_trophy, u.crown_level, "
    "u.next_free_gift, u.next_crown_gift, COALESCE(u.fb_id, ''), "
    "COALESCE((SELECT string_agg(car_id::TEXT, ',' ORDER BY car_id) FROM cars WHERE account = u.id), '') "
    "FROM users u WHERE ";

std::vector<int> ParseCars(const std::string& text) {
    std::vector<int> cars;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        int car = 0;
        auto [next, ec] = std::from_chars(p, end, car);
        if (ec != std::errc()) break;
        cars.push_back(car);
        p = next < end && *next == ',' ? next + 1 : next;
    }
    return cars;
}

Account ReadAccount(const pqxx::row& r) {
    Account a;
    a.key = r[0].as<std::int64_t>();
    a.userId = r[1].as<std::string>();
    a.nickname = r[2].as<std::string>();
    a.country = r[3].as<std::string>();
    a.gold = static_cast<int>(r[4].as<std::int64_t>());
    a.trophy = r[5].as<int>();
    a.maxTrophy = r[6].as<int>();
    a.crownLevel = r[7].as<int>();
    a.nextFreeGift = r[8].as<std::int64_t>();
    a.nextCrownGift = r[9].as<std::int64_t>();
    a.fbId = r[10].as<std::string>();
    a.cars = ParseCars(r[11].as<std::string>());
    return a;
}

class PgAccountTx final : public AccountTx {
  public:
    explicit PgAccountTx(PgTx& tx) : _tx(tx) {}

    std::optional<std::int64_t> AddUser(const NewAccount& account) override {
        auto made = _tx.Exec(
            "INSERT INTO users (user_id, nickname, country, gold, trophy, max_trophy, created_at) "
            "VALUES ($1, $2, $3, 0, $4, $4, $5) ON CONFLICT (user_id) DO NOTHING RETURNING id",
            account.userId, account.nickname, account.country, account.trophy, account.now);
        if (made.empty()) return std::nullopt;
        return made[0][0].as<std::int64_t>();
    }
    void AddCredential(std::int64_t key, const std::string& passwordHash, std::int64_t now) override {
        _tx.Exec("INSERT INTO credentials (account, hash, created_at) VALUES ($1, $2, $3)", key, passwordHash, now);
    }
    void AddCar(std::int64_t key, int carId) override {
        _tx.Exec("INSERT INTO cars (account, car_id) VALUES ($1, $2)", key, carId);
    }
    int ChangeGold(std::int64_t key, int delta, const char* reason, std::int64_t now) override {
        return PgChangeGold(_tx, key, delta, reason, "", now);
    }
    std::optional<std::int64_t> FbIdOwner(const std::string& fbId) override {
        auto owner = _tx.Exec("SELECT id FROM users WHERE fb_id = $1", fbId);
        if (owner.empty()) return std::nullopt;
        return owner[0][0].as<std::int64_t>();
    }
    bool SetFbIdIfNone(std::int64_t key, const std::string& fbId) override {
        return _tx.Exec("UPDATE users SET fb_id = $1 WHERE id = $2 AND fb_id IS NULL", fbId, key).affected_rows() == 1;
    }

  private:
    PgTx& _tx;
};

class PgAccountStore final : public AccountStoreBase<PgDatabase, PgAccountTx> {
  public:
    using AccountStoreBase::AccountStoreBase;

    std::optional<Account> FindByUserId(const std::string& userId) override {
        return FindWhere("u.user_id = $1", userId);
    }
    std::optional<Account> FindByKey(std::int64_t key) override { return FindWhere("u.id = $1", key); }
    std::optional<Account> FindByFbId(const std::string& fbId) override { return FindWhere("u.fb_id = $1", fbId); }

    std::vector<std::string> CredentialHashes(std::int64_t key) override {
        return _db.Read([&](PgTx& tx) {
            std::vector<std::string> hashes;
            for (const auto& row : tx.Exec("SELECT hash FROM credentials WHERE account = $1 ORDER BY id DESC", key))
                hashes.push_back(row[0].as<std::string>());
            return hashes;
        });
    }

    bool SetNickname(std::int64_t key, const std::string& nickname) override {
        return _db.Write([&](PgTx& tx) {
            return tx.Exec("UPDATE users SET nickname = $1 WHERE id = $2", nickname, key).affected_rows() == 1;
        });
    }

    bool SetCountry(std::int64_t key, const std::string& country) override {
        return _db.Write([&](PgTx& tx) {
            return tx.Exec("UPDATE users SET country = $1 WHERE id = $2", country, key).affected_rows() == 1;
        });
    }

  protected:
    std::vector<Account> ReadByFbIds(const std::string& idsJson) override {
        return _db.Read([&](PgTx& tx) {
            std::vector<Account> accounts;
            for (const auto& row : tx.Exec(
                     std::string(ACCOUNT_SELECT) + "u.fb_id IN (SELECT jsonb_array_elements_text($1::jsonb))", idsJson))
                accounts.push_back(ReadAccount(row));
            return accounts;
        });
    }

  private:
    template <typename Value>
    std::optional<Account> FindWhere(const char* where, const Value& value) {
        return _db.Read([&](PgTx& tx) -> std::optional<Account> {
            auto rows = tx.Exec(std::string(ACCOUNT_SELECT) + where, value);
            if (rows.empty()) return std::nullopt;
            return ReadAccount(rows[0]);
        });
    }
};

}  // namespace

int PgChangeGold(PgTx& tx, std::int64_t key, int delta, const char* reason, const std::string& ref, std::int64_t now) {
    auto rows = tx.Exec(
        "WITH changed AS (UPDATE users SET gold = LEAST(gold + $2, $3) WHERE id = $1 AND gold + $2 >= 0 "
        "RETURNING gold) "
        "INSERT INTO ledger (account, delta, balance, reason, ref, at) SELECT $1, $2, gold, $4, $5, $6 FROM changed "
        "RETURNING balance",
        key, static_cast<std::int64_t>(delta), MAX_GOLD, reason, ref, now);
    if (rows.empty()) {
        bool exists = !tx.Exec("SELECT 1 FROM users WHERE id = $1", key).empty();
        throw DbError(exists ? "balance would go negative" : "no such account");
    }
    return static_cast<int>(rows[0][0].as<std::int64_t>());
}

std::unique_ptr<AccountStore> MakePgAccountStore(PgDatabase& db) {
    return std::make_unique<PgAccountStore>(db);
}

}  // namespace zk::server
