/*
 * Keeps the seasons and their final standings in PostgreSQL and reads the players for the
 * leaderboards, in bulk or by key. The steps of closing a season share one transaction through
 * PgSeasonCloseTx, and the old season must be marked closed before the next is opened, because the
 * schema allows one open season at a time. Support tickets and the server's own keys have small
 * stores of their own on the same database.
 */
#include <algorithm>

#include "server/storage/pg/pg_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// "{1,2,3}": an array parameter, so that one prepared statement takes any number of values.
template <typename T>
std::string ArrayText(const std::vector<T>& values) {
    // Builds a PostgreSQL array literal: the values 7 and 3 give "{7,3}", and no values give "{}",
    // which the casts in the statements read as an empty array. Numbers need no quoting or
    // escaping.
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "}";
}

class PgSeasonCloseTx final : public SeasonCloseTx {
  public:
    PgSeasonCloseTx(PgTx& tx, std::int64_t seasonId) : _tx(tx), _seasonId(seasonId) {}

    // The NOT closed condition lets one caller win: a second server waits for the first one's row
    // lock, then matches no row once that has committed, and gets false.
    bool MarkClosed() override {
        return _tx.Exec("UPDATE seasons SET closed = TRUE WHERE id = $1 AND NOT closed", _seasonId).affected_rows() ==
               1;
    }
    void KeepStandings(const TrophyRows& standings) override {
        std::vector<std::int64_t> keys;
        std::vector<int> trophies;
        for (const auto& [key, trophy] : standings) {
            keys.push_back(key);
            trophies.push_back(trophy);
        }
        // WITH ORDINALITY numbers the array elements from 1, so the order of `standings` becomes
        // the stored position. For (7, 900), (3, 850) the arrays are "{7,3}" and "{900,850}",
        // giving account 7 position 1 and account 3 position 2.
        _tx.Exec(
            "INSERT INTO season_results (season, position, account, trophy) "
            "SELECT $1, s.position, s.account, s.trophy "
            "FROM unnest($2::BIGINT[], $3::INTEGER[]) WITH ORDINALITY AS s (account, trophy, position)",
            _seasonId, ArrayText(keys), ArrayText(trophies));
    }
    TrophyRows ResetTrophies(int floor) override {
        TrophyRows reset;
        for (const auto& row : _tx.Exec(SEASON_RESET_SQL, floor))
            reset.emplace_back(row[0].as<std::int64_t>(), row[1].as<int>());
        return reset;
    }
    void OpenSeason(std::int64_t startsAt, std::int64_t endsAt) override {
        // Without ON CONFLICT this throws while another season is open, which undoes the whole
        // close; MarkClosed has to run first in the same transaction.
        _tx.Exec("INSERT INTO seasons (starts_at, ends_at) VALUES ($1, $2)", startsAt, endsAt);
    }

  private:
    PgTx& _tx;
    std::int64_t _seasonId;
};

class PgLeaderboardStore final : public LeaderboardStoreBase<PgDatabase, PgSeasonCloseTx> {
  public:
    using LeaderboardStoreBase::LeaderboardStoreBase;

    void ForEachPlayer(const std::function<void(std::int64_t, int, const std::string&)>& fn) override {
        // The callback runs inside the read, with its transaction still open, so slow work in it
        // holds a database connection for longer.
        _db.Read([&](PgTx& tx) {
            for (const auto& row : tx.Exec("SELECT id, trophy, country FROM users"))
                fn(row[0].as<std::int64_t>(), row[1].as<int>(), row[2].as<std::string>());
            return 0;
        });
    }

    void ForEachPlayerRow(const std::function<void(std::int64_t, int, const PlayerRow&)>& fn) override {
        _db.Read([&](PgTx& tx) {
            // One row object is refilled for each player, so a callback that keeps the row must
            // copy it.
            PlayerRow player;
            for (const auto& row : tx.Exec("SELECT id, trophy, user_id, nickname, country FROM users")) {
                player.userId = row[2].as<std::string>();
                player.nickname = row[3].as<std::string>();
                player.country = row[4].as<std::string>();
                fn(row[0].as<std::int64_t>(), row[1].as<int>(), player);
            }
            return 0;
        });
    }

    // Keys without an account are simply absent from the map, and a key given twice yields one
    // entry. No keys means no query.
    std::unordered_map<std::int64_t, PlayerRow> Rows(const std::vector<std::int64_t>& keys) override {
        return _db.Read([&](PgTx& tx) {
            std::unordered_map<std::int64_t, PlayerRow> rows;
            if (keys.empty()) return rows;
            for (const auto& row : tx.Exec(
                     "SELECT id, user_id, nickname, country FROM users WHERE id = ANY($1::BIGINT[])", ArrayText(keys)))
                rows.emplace(row[0].as<std::int64_t>(),
                             PlayerRow{row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<std::string>()});
            return rows;
        });
    }

    // Returns the open season if there is one, whatever its times; the arguments count only when a
    // new one has to be inserted.
    Season OpenSeason(std::int64_t startsAt, std::int64_t endsAt) override {
        constexpr const char* FIND = "SELECT id, starts_at, ends_at FROM seasons WHERE NOT closed ORDER BY id LIMIT 1";
        auto read = [](const pqxx::row& r) {
            return Season{r[0].as<std::int64_t>(), r[1].as<std::int64_t>(), r[2].as<std::int64_t>()};
        };
        auto open = _db.Read([&](PgTx& tx) { return tx.Exec(FIND); });
        if (!open.empty()) return read(open[0]);
        Season season;
        _db.Write([&](PgTx& tx) {
            // At most one open season (a unique index): when another server opened one meanwhile, it is that.
            tx.Exec("INSERT INTO seasons (starts_at, ends_at) VALUES ($1, $2) ON CONFLICT DO NOTHING", startsAt,
                    endsAt);
            // Read again rather than built from the arguments, since the insert may have done
            // nothing and the open season may carry another server's id and times.
            season = read(tx.Exec(FIND).at(0));
            return true;
        });
        return season;
    }

    std::vector<std::pair<std::int64_t, int>> SeasonStandings(std::int64_t seasonId) override {
        return _db.Read([&](PgTx& tx) {
            std::vector<std::pair<std::int64_t, int>> rows;
            for (const auto& row :
                 tx.Exec("SELECT account, trophy FROM season_results WHERE season = $1 ORDER BY position", seasonId))
                rows.emplace_back(row[0].as<std::int64_t>(), row[1].as<int>());
            return rows;
        });
    }
};

class PgSupportStore final : public SupportStore {
  public:
    explicit PgSupportStore(PgDatabase& db) : _db(db) {}
    std::int64_t AddTicket(const std::string& email, const std::string& content, const std::string& gameId,
                           std::int64_t now) override {
        std::int64_t id = 0;
        _db.Write([&](PgTx& tx) {
            // RETURNING gives the id made by the sequence in the same statement, so no second
            // query has to find the new row.
            id = tx.Exec(
                       "INSERT INTO support_tickets (email, content, game_id, at) VALUES ($1, $2, $3, $4) RETURNING id",
                       email, content, gameId, now)
                     .at(0)[0]
                     .as<std::int64_t>();
            return true;
        });
        return id;
    }
    int CountTickets() override {
        return _db.Read([](PgTx& tx) {
            return static_cast<int>(tx.Exec("SELECT COUNT(*) FROM support_tickets").at(0)[0].as<std::int64_t>());
        });
    }

  private:
    PgDatabase& _db;
};

class PgKeyStore final : public KeyStore {
  public:
    explicit PgKeyStore(PgDatabase& db) : _db(db) {}
    std::string GetOrCreate(const std::string& name, const std::function<std::string()>& make) override {
        std::string value;
        _db.Write([&](PgTx& tx) {
            auto stored = tx.Exec("SELECT value FROM server_keys WHERE name = $1", name);
            // A stored value wins, and `make` is not called at all.
            if (!stored.empty()) {
                value = stored[0][0].as<std::string>();
                return false;
            }
            // Two servers starting together: the second's insert waits for the first and then keeps its value.
            tx.Exec("INSERT INTO server_keys (name, value) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING", name,
                    make());
            // The value is read back because the insert may have lost to another server; returning
            // the result of `make` directly could leave two servers using different keys.
            value = tx.Exec("SELECT value FROM server_keys WHERE name = $1", name).at(0)[0].as<std::string>();
            return true;
        });
        return value;
    }

  private:
    PgDatabase& _db;
};

}  // namespace

std::unique_ptr<LeaderboardStore> MakePgLeaderboardStore(PgDatabase& db) {
    return std::make_unique<PgLeaderboardStore>(db);
}
std::unique_ptr<SupportStore> MakePgSupportStore(PgDatabase& db) {
    return std::make_unique<PgSupportStore>(db);
}
std::unique_ptr<KeyStore> MakePgKeyStore(PgDatabase& db) {
    return std::make_unique<PgKeyStore>(db);
}

}  // namespace zk::server
