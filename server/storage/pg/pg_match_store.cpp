/*
 * Stores race results and the ghosts players race against in PostgreSQL. Results are queued to an
 * upload writer that works apart from the caller, while ghost reads and writes go to the database
 * directly. A ghost with an account is a player's, one per level, and a ghost without one is a
 * seed known by its seed key; in memory, owner 0 marks a seed. Opponents are picked by closeness
 * in trophies, with the SQL taking the nearest on each side and the code merging them. The
 * remaining reads walk the ghosts, or just their keys, and fetch full ghosts for chosen keys.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/storage/pg/pg_stores.h"
#include "server/storage/pg/pg_upload_writer.h"

namespace zk::server {

namespace {

// Ghosts at or above `around` (part 0, nearest first) and below it (part 1, nearest first), one statement.
constexpr const char* PG_GHOST_COLUMNS = "nickname, country, record, trophy, car_id, COALESCE(account, 0) AS owner";

// Reads columns 0 to 5 in the order of PG_GHOST_COLUMNS; a query passing rows here must start with
// them and put extra columns after. The account is read as a plain number, so a seed's NULL must
// already have become 0.
Ghost ReadGhost(const pqxx::row& r) {
    Ghost g;
    g.nickname = r[0].as<std::string>();
    g.country = r[1].as<std::string>();
    g.record = r[2].as<std::string>();
    g.trophy = r[3].as<int>();
    g.carId = r[4].as<int>();
    g.owner = r[5].as<std::int64_t>();
    return g;
}

// Rows come above `around` first (ascending), then below (descending); merges them by closeness.
std::vector<Ghost> Nearest(const pqxx::result& rows, int around, int limit) {
    // Each side brings up to `limit` rows, enough even if the nearest ghosts all lie on one side.
    std::vector<Ghost> all;
    all.reserve(rows.size());
    for (const auto& row : rows) all.push_back(ReadGhost(row));
    // A stable sort keeps the ghost above first when two are equally close. With around 100, limit
    // 3 and trophies 102, 105, 99, 98, the distances are 2, 5, 1, 2, so the result is 99, 102, 98.
    std::stable_sort(all.begin(), all.end(), [around](const Ghost& a, const Ghost& b) {
        return std::abs(a.trophy - around) < std::abs(b.trophy - around);
    });
    if (static_cast<int>(all.size()) > limit) all.resize(static_cast<std::size_t>(limit));
    return all;
}

// Builds both halves from the same condition. Each half sorts away from the middle before its
// LIMIT, so the limit keeps the nearest rows and the index on level, version and trophy can serve
// it. $L stands for the limit's parameter until WithLimit puts in its number, which differs
// between the two statements.
std::string TwoSided(const char* where, const char* upBound, const char* downBound) {
    std::string columns = std::string("SELECT 0 AS part, ") + PG_GHOST_COLUMNS + " FROM ghosts WHERE " + where;
    std::string down = std::string("SELECT 1 AS part, ") + PG_GHOST_COLUMNS + " FROM ghosts WHERE " + where;
    return "SELECT nickname, country, record, trophy, car_id, owner FROM ((" + columns + " AND " + upBound +
           " ORDER BY trophy ASC LIMIT $L) UNION ALL (" + down + " AND " + downBound +
           " ORDER BY trophy DESC LIMIT $L)) g ORDER BY part, CASE WHEN part = 0 THEN trophy "
           "ELSE -trophy END";
}

std::string WithLimit(std::string sql, const char* parameter) {
    // The search starts over after each replacement, so `parameter` must not itself contain "$L"
    // or the loop would not end.
    for (std::size_t at = sql.find("$L"); at != std::string::npos; at = sql.find("$L")) sql.replace(at, 2, parameter);
    return sql;
}

const std::string PLAYER_GHOSTS =
    WithLimit(TwoSided("level_id = $1 AND level_version = $2 AND account IS NOT NULL AND account <> $3",
                       "trophy >= $4 AND "
                       "trophy <= $5",
                       "trophy >= $6 AND trophy < $7"),
              "$8");
// Seeds have no trophy range, and $3 serves both halves: a seed exactly at `around` counts as
// above, so none is returned twice.
const std::string SEED_GHOSTS = WithLimit(
    TwoSided("level_id = $1 AND level_version = $2 AND account IS NULL", "trophy >= $3", "trophy < $3"), "$4");

class PgMatchStore final : public MatchStore {
  public:
    // Half the pool writes uploads (PgUploadWriter's lanes), the rest is left to reads and other writes.
    explicit PgMatchStore(PgDatabase& db) : _db(db), _uploads(db, std::max(1, db.PoolSize() / 2), UPLOAD_BATCH) {}

    // Only packs the arguments and queues them, so returning does not mean that the results are
    // written. `results` is shared and stays alive with the upload.
    void ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                      ResultEffectFn effect, int remembered, std::int64_t now, SaltClaim salt, RaceStarts& starts,
                      std::function<void(const PlayerTotals&)> afterCommit, TotalsDone done) override {
        auto upload = std::make_unique<PgUpload>();
        upload->key = key;
        upload->results = std::move(results);
        upload->effect = std::move(effect);
        upload->remembered = remembered;
        upload->now = now;
        upload->salt = salt;
        // Kept as a pointer, so the caller's `starts` must outlive the queued upload.
        upload->starts = &starts;
        upload->afterCommit = std::move(afterCommit);
        upload->done = std::move(done);
        _uploads.Queue(std::move(upload));
    }

    bool ApplyResultsWaits() const override { return false; }
    void FinishQueued() override { _uploads.Flush(); }

  public:
    std::vector<Ghost> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high, int around,
                                    int limit) override {
        return _db.Read([&](PgTx& tx) {
            // The bounds cut [low, high] at `around` without overlap. For low 90, high 110 and
            // around 100, the halves are 100 to 110 and 90 to 99. With around 120 the upper half
            // is empty and the lower one is 90 to 110, as high + 1 is the smaller bound; with
            // around 80 the lower half is empty.
            return Nearest(tx.Exec(PLAYER_GHOSTS, levelId, levelVersion, exclude, std::max(low, around), high, low,
                                   std::min(high + 1, around), limit),
                           around, limit);
        });
    }

    std::vector<Ghost> SeedGhosts(int levelId, int levelVersion, int around, int limit) override {
        return _db.Read([&](PgTx& tx) {
            return Nearest(tx.Exec(SEED_GHOSTS, levelId, levelVersion, around, limit), around, limit);
        });
    }

    // A player has one ghost per level, so a new run replaces the old one even when the level
    // version differs. The row keeps its id, while `at` moves to the new time.
    void StoreCheckedGhost(const StoredGhost& g, std::int64_t now) override {
        _db.Write([&](PgTx& tx) {
            tx.Exec(
                "INSERT INTO ghosts (account, level_id, level_version, trophy, nickname, country, car_id, record, at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (account, level_id) DO UPDATE SET "
                "level_version = excluded.level_version, trophy = excluded.trophy, nickname = excluded.nickname, "
                "country = excluded.country, car_id = excluded.car_id, record = excluded.record, at = excluded.at",
                g.ghost.owner, g.levelId, g.levelVersion, g.ghost.trophy, g.ghost.nickname, g.ghost.country,
                g.ghost.carId, g.ghost.record, now);
            return true;
        });
    }

    void FlagForReview(const RunToCheck& run, const std::string& verdict) override {
        _db.Write([&](PgTx& tx) {
            // A run carries no row id here, so the newest result with the same account, level,
            // time and place that still awaits its check is taken. Once it has another verdict it
            // no longer matches, so a second identical run reaches the next older row. No match
            // changes nothing.
            tx.Exec(
                "UPDATE match_results SET ghost_verdict = $1 WHERE id = (SELECT id FROM match_results WHERE account "
                "= $2 AND level_id = $3 AND race_time = $4 AND place = $5 AND ghost_verdict = $6 ORDER BY id DESC "
                "LIMIT 1)",
                verdict, run.ghost.ghost.owner, run.ghost.levelId, run.raceTime, run.place,
                std::string(GHOST_AWAITS_RESIMULATION));
            return true;
        });
    }

    // True only when the seed was added; a seed key already stored keeps its old ghost. Leaving
    // out the account makes it NULL, which marks the row as a seed.
    bool AddSeedGhost(const SeedGhost& g, std::int64_t now) override {
        return _db.Write([&](PgTx& tx) {
            return tx.Exec(
                         "INSERT INTO ghosts (seed_key, level_id, level_version, trophy, nickname, country, car_id, "
                         "record, at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (seed_key) DO NOTHING",
                         g.seedKey, g.levelId, g.levelVersion, g.trophy, g.nickname, g.country, g.carId, g.record, now)
                       .affected_rows() == 1;
        });
    }

    // Passes on every seed, plus the newest `perTrophy` player ghosts for each level, version and
    // trophy count. With 2, five player ghosts at 100 trophies on one level version give the two
    // latest. They come oldest first, and the callback must copy a ghost it keeps, as one object
    // is refilled for each row.
    void ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) override {
        _db.Read([&](PgTx& tx) {
            // Seeds only: without ranking every player's ghost.
            // Otherwise ranked on the small columns alone, so the records are read only for the ghosts kept.
            auto rows =
                perTrophy <= 0
                    ? tx.Exec(
                          "SELECT level_id, level_version, nickname, country, record, trophy, car_id, 0::BIGINT, "
                          "seed_key FROM ghosts WHERE account IS NULL ORDER BY at, id")
                    : tx.Exec(
                          "SELECT g.level_id, g.level_version, g.nickname, g.country, g.record, g.trophy, g.car_id, "
                          "COALESCE(g.account, 0), COALESCE(g.seed_key, '') FROM ghosts g JOIN (SELECT id, "
                          "ROW_NUMBER() OVER (PARTITION BY account IS NULL, level_id, level_version, trophy ORDER BY "
                          "at DESC, id DESC) AS recent FROM ghosts) r ON r.id = g.id "
                          "WHERE g.account IS NULL OR r.recent <= $1 ORDER BY g.at, g.id",
                          perTrophy);
            StoredGhost g;
            for (const auto& row : rows) {
                g.levelId = row[0].as<int>();
                g.levelVersion = row[1].as<int>();
                g.ghost.nickname = row[2].as<std::string>();
                g.ghost.country = row[3].as<std::string>();
                g.ghost.record = row[4].as<std::string>();
                g.ghost.trophy = row[5].as<int>();
                g.ghost.carId = row[6].as<int>();
                g.ghost.owner = row[7].as<std::int64_t>();
                g.seedKey = row[8].as<std::string>();
                fn(g);
            }
            return 0;
        });
    }

    void ForEachGhostKey(int perTrophy, const std::function<void(const GhostKey&)>& fn) override {
        _db.Read([&](PgTx& tx) {
            // The same choice and order as ForEachGhost, from the small columns alone (the records, kept
            // apart by PostgreSQL, are not read).
            auto rows = tx.Exec(
                "SELECT level_id, level_version, trophy, COALESCE(account, 0), COALESCE(seed_key, '') FROM (SELECT "
                "id, account, seed_key, level_id, level_version, trophy, at, ROW_NUMBER() OVER (PARTITION BY "
                "account IS NULL, level_id, level_version, trophy ORDER BY at DESC, id DESC) AS recent FROM ghosts) "
                "r WHERE account IS NULL OR recent <= $1 ORDER BY at, id",
                perTrophy);
            GhostKey key;
            for (const auto& row : rows) {
                key.levelId = row[0].as<int>();
                key.levelVersion = row[1].as<int>();
                key.trophy = row[2].as<int>();
                key.owner = row[3].as<std::int64_t>();
                key.seedKey = row[4].as<std::string>();
                fn(key);
            }
            return 0;
        });
    }

    // The result lines up with `keys`: an entry stays empty when its ghost is gone. Players'
    // ghosts are matched by account and level only, so the version and trophies found can differ
    // from those in the key if the ghost was replaced since.
    std::vector<std::optional<StoredGhost>> FindGhosts(const std::vector<GhostKey>& keys) override {
        // Players' ghosts in one statement, through the unique index (account, level_id), by arrays of the
        // keys (numbers only); seeds one statement each, through seed_key's (there are few).
        std::string accounts = "{", levels = "{";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].owner == 0) continue;
            // More than the opening brace means an earlier element, so a comma is due; the index
            // cannot tell, because seeds are skipped.
            if (accounts.size() > 1) {
                accounts += ',';
                levels += ',';
            }
            accounts += std::to_string(keys[i].owner);
            levels += std::to_string(keys[i].levelId);
        }
        accounts += '}';
        levels += '}';
        return _db.Read([&](PgTx& tx) {
            std::vector<std::optional<StoredGhost>> found(keys.size());
            auto read = [](const pqxx::row& row) {
                StoredGhost g;
                g.ghost = ReadGhost(row);
                g.levelId = row[6].as<int>();
                g.levelVersion = row[7].as<int>();
                return g;
            };
            // A length of 2 is just "{}", meaning that no key belongs to a player.
            if (accounts.size() > 2) {
                // Ordinals count the players' keys only; `at` maps them back to positions in `keys`.
                std::vector<std::size_t> at;
                for (std::size_t i = 0; i < keys.size(); ++i)
                    if (keys[i].owner != 0) at.push_back(i);
                auto rows = tx.Exec(
                    "SELECT g.nickname, g.country, g.record, g.trophy, g.car_id, g.account, g.level_id, "
                    "g.level_version, k.n FROM unnest($1::BIGINT[], $2::INTEGER[]) WITH ORDINALITY AS k(account, "
                    "level_id, n) JOIN ghosts g ON g.account = k.account AND g.level_id = k.level_id",
                    accounts, levels);
                // Ordinals start at 1, hence the minus one. For owners 7, 0, 9 the array is
                // "{7,9}" and `at` holds 0 and 2, so a row with ordinal 2 fills found[2]. Rows may
                // come in any order.
                for (const auto& row : rows) found[at[row[8].as<std::size_t>() - 1]] = read(row);
            }
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].owner != 0) continue;
                auto rows = tx.Exec(std::string("SELECT ") + PG_GHOST_COLUMNS +
                                        ", level_id, level_version FROM ghosts WHERE seed_key = $1",
                                    keys[i].seedKey);
                if (rows.empty()) continue;
                found[i] = read(rows[0]);
                // The query does not select the seed key, so it is copied from the key searched
                // for.
                found[i]->seedKey = keys[i].seedKey;
            }
            return found;
        });
    }

    int CountGhosts(bool seeds) override {
        return _db.Read([&](PgTx& tx) {
            auto rows = tx.Exec(seeds ? "SELECT COUNT(*) FROM ghosts WHERE account IS NULL"
                                      : "SELECT COUNT(*) FROM ghosts WHERE account IS NOT NULL");
            return static_cast<int>(rows[0][0].as<std::int64_t>());
        });
    }

  private:
    // Uploads written in one transaction at most (their runs, ~10 KB each, travel in its one statement).
    static constexpr std::size_t UPLOAD_BATCH = 64;
    PgDatabase& _db;
    PgUploadWriter _uploads;
};

}  // namespace

std::unique_ptr<MatchStore> MakePgMatchStore(PgDatabase& db) {
    return std::make_unique<PgMatchStore>(db);
}

}  // namespace zk::server
