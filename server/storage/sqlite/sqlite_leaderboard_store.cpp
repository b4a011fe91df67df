/*
 * Keeps seasons and their final standings, reads player rows in bulk or by key, and holds two
 * small stores for support tickets and named server keys. The steps of closing a season share one
 * connection, so inside one Write they are kept or undone together. Reads use pooled connections.
 * Where a row must exist only once, as with the open season or a server key, the check and the
 * insert run in one turn of the writer, so callers at the same moment agree on one row.
 */
#include <algorithm>

#include "server/storage/sqlite/sqlite_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

class SqliteSeasonCloseTx final : public SeasonCloseTx {
  public:
    SqliteSeasonCloseTx(Connection& c, std::int64_t seasonId) : _c(c), _seasonId(seasonId) {}

    // Works as a one-time claim: the first call changes 1 row and returns true, a later one finds
    // closed already set, changes 0 rows and returns false. The other steps belong only after a
    // true.
    bool MarkClosed() override {
        return _c.Prepare("UPDATE seasons SET closed = 1 WHERE id = ? AND closed = 0").Bind(_seasonId).Run() == 1;
    }
    // The order of the list is the ranking. Positions count from 1, and players with equal
    // trophies still get different positions, so the caller must sort before.
    void KeepStandings(const TrophyRows& standings) override {
        int position = 0;
        for (const auto& [key, trophy] : standings)
            _c.Prepare("INSERT INTO season_results (season, position, user, trophy) VALUES (?, ?, ?, ?)")
                .Bind(_seasonId)
                .Bind(++position)
                .Bind(key)
                .Bind(trophy)
                .Run();
    }
    // SQLite reads "$1" as one named parameter, the first bound.
    TrophyRows ResetTrophies(int floor) override {
        TrophyRows reset;
        // The statement yields rows of key and trophy, so it is stepped like a SELECT; Run would
        // drop them.
        auto q = _c.Prepare(SEASON_RESET_SQL);
        q.Bind(floor);
        while (q.Step()) reset.emplace_back(q.Int(0), static_cast<int>(q.Int(1)));
        return reset;
    }
    void OpenSeason(std::int64_t startsAt, std::int64_t endsAt) override {
        _c.Prepare("INSERT INTO seasons (starts_at, ends_at) VALUES (?, ?)").Bind(startsAt).Bind(endsAt).Run();
    }

  private:
    Connection& _c;
    std::int64_t _seasonId;
};

class SqliteLeaderboardStore final : public LeaderboardStoreBase<SqliteDatabase, SqliteSeasonCloseTx> {
  public:
    using LeaderboardStoreBase::LeaderboardStoreBase;

    // Calls fn while the read transaction is open and its connection leased, so a slow fn keeps
    // one connection from the pool.
    void ForEachPlayer(const std::function<void(std::int64_t, int, const std::string&)>& fn) override {
        _db.Read([&](Connection& c) {
            auto q = c.Prepare("SELECT id, trophy, country FROM users");
            while (q.Step()) fn(q.Int(0), static_cast<int>(q.Int(1)), q.Text(2));
            return 0;
        });
    }

    void ForEachPlayerRow(const std::function<void(std::int64_t, int, const PlayerRow&)>& fn) override {
        _db.Read([&](Connection& c) {
            auto q = c.Prepare("SELECT id, trophy, user_id, nickname, country FROM users");
            // One row object is refilled for each player, so fn must copy what it wants to keep.
            PlayerRow row;
            while (q.Step()) {
                row.userId = q.Text(2);
                row.nickname = q.Text(3);
                row.country = q.Text(4);
                fn(q.Int(0), static_cast<int>(q.Int(1)), row);
            }
            return 0;
        });
    }

    // Keys without an account are missing from the map, and an empty list runs no statement.
    std::unordered_map<std::int64_t, PlayerRow> Rows(const std::vector<std::int64_t>& keys) override {
        return _db.Read([&](Connection& c) {
            std::unordered_map<std::int64_t, PlayerRow> rows;
            // One statement per chunk of keys, its placeholders fixed by the chunk size (so a few statements
            // are prepared once and reused).
            constexpr std::size_t CHUNK = 64;
            for (std::size_t start = 0; start < keys.size(); start += CHUNK) {
                // 150 keys give chunks of 64, 64 and 22. Since n is between 1 and 64, at most 64
                // different SQL texts ever enter a connection's statement cache.
                std::size_t n = std::min(CHUNK, keys.size() - start);
                std::string sql = "SELECT id, user_id, nickname, country FROM users WHERE id IN (?";
                // Starts at 1 because the text above already holds the first placeholder.
                for (std::size_t i = 1; i < n; ++i) sql += ",?";
                sql += ")";
                auto q = c.Prepare(sql);
                for (std::size_t i = 0; i < n; ++i) q.Bind(keys[start + i]);
                while (q.Step()) rows.emplace(q.Int(0), PlayerRow{q.Text(1), q.Text(2), q.Text(3)});
            }
            return rows;
        });
    }

    Season OpenSeason(std::int64_t startsAt, std::int64_t endsAt) override {
        auto find = [](Connection& c) -> std::optional<Season> {
            auto q = c.Prepare("SELECT id, starts_at, ends_at FROM seasons WHERE closed = 0 ORDER BY id LIMIT 1");
            if (!q.Step()) return std::nullopt;
            return Season{q.Int(0), q.Int(1), q.Int(2)};
        };
        // The usual case ends here without taking the writer's time; the given times are then
        // ignored.
        if (auto open = _db.Read(find)) return *open;
        Season season;
        _db.Write([&](Connection& c) {
            // Looks again in the writer's turn, since another caller may have opened a season
            // after the read above. False is right here because nothing was changed.
            if (auto open = find(c)) {
                season = *open;
                return false;
            }
            c.Prepare("INSERT INTO seasons (starts_at, ends_at) VALUES (?, ?)").Bind(startsAt).Bind(endsAt).Run();
            // The id belongs to this connection's latest insert, so it must be read before the
            // writer moves on to another job.
            season = Season{c.LastInsertId(), startsAt, endsAt};
            return true;
        });
        return season;
    }

    // Returns the rows in the positions KeepStandings gave them; a season without results gives an
    // empty list.
    std::vector<std::pair<std::int64_t, int>> SeasonStandings(std::int64_t seasonId) override {
        return _db.Read([&](Connection& c) {
            std::vector<std::pair<std::int64_t, int>> rows;
            auto q = c.Prepare("SELECT user, trophy FROM season_results WHERE season = ? ORDER BY position");
            q.Bind(seasonId);
            while (q.Step()) rows.emplace_back(q.Int(0), static_cast<int>(q.Int(1)));
            return rows;
        });
    }
};

class SqliteSupportStore final : public SupportStore {
  public:
    explicit SqliteSupportStore(SqliteDatabase& db) : _db(db) {}
    std::int64_t AddTicket(const std::string& email, const std::string& content, const std::string& gameId,
                           std::int64_t now) override {
        std::int64_t id = 0;
        _db.Write([&](Connection& c) {
            c.Prepare("INSERT INTO support_tickets (email, content, game_id, at) VALUES (?, ?, ?, ?)")
                .Bind(email)
                .Bind(content)
                .Bind(gameId)
                .Bind(now)
                .Run();
            id = c.LastInsertId();
            return true;
        });
        return id;
    }
    int CountTickets() override {
        return _db.Read([](Connection& c) {
            auto q = c.Prepare("SELECT COUNT(*) FROM support_tickets");
            return q.Step() ? static_cast<int>(q.Int(0)) : 0;
        });
    }

  private:
    SqliteDatabase& _db;
};

class SqliteKeyStore final : public KeyStore {
  public:
    explicit SqliteKeyStore(SqliteDatabase& db) : _db(db) {}
    // Calls make only when the name has no value yet, and on the writer thread, so make must not
    // call Write. Of two callers with a new name, the second finds the first one's row and returns
    // the same value.
    std::string GetOrCreate(const std::string& name, const std::function<std::string()>& make) override {
        std::string value;
        _db.Write([&](Connection& c) {
            {
                // The inner block ends the SELECT and resets its statement before the INSERT runs.
                auto q = c.Prepare("SELECT value FROM server_keys WHERE name = ?");
                q.Bind(name);
                if (q.Step()) {
                    value = q.Text(0);
                    return false;
                }
            }
            value = make();
            c.Prepare("INSERT INTO server_keys (name, value) VALUES (?, ?)").Bind(name).Bind(value).Run();
            return true;
        });
        return value;
    }

  private:
    SqliteDatabase& _db;
};

}  // namespace

std::unique_ptr<LeaderboardStore> MakeSqliteLeaderboardStore(SqliteDatabase& db) {
    return std::make_unique<SqliteLeaderboardStore>(db);
}
// This store and the key store below keep a reference to the database, which must outlive them.
std::unique_ptr<SupportStore> MakeSqliteSupportStore(SqliteDatabase& db) {
    return std::make_unique<SqliteSupportStore>(db);
}
std::unique_ptr<KeyStore> MakeSqliteKeyStore(SqliteDatabase& db) {
    return std::make_unique<SqliteKeyStore>(db);
}

}  // namespace zk::server
