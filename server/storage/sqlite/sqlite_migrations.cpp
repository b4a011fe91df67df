/*
 * Brings a SQLite database up to the newest schema by running a fixed table of numbered steps.
 * RunMigrations makes sure the schema_migrations table exists, wraps the connection in an adapter
 * and hands that to RunMigrationSteps, which drives the steps through the adapter's virtual
 * methods. A step is an SQL script plus an optional C++ function for data that SQL cannot convert,
 * and it ends by recording its version. That record is what the next run reads to find where the
 * database stands, so the script, the data conversion and the record have to share one
 * transaction.
 */
#include "server/storage/sqlite/sqlite_migrations.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/core/result_history.h"
#include "server/storage/migration_runner.h"
#include "server/storage/sqlite/sqlite_database.h"

namespace zk::server {

namespace {

// One entry of the migration table. A step without a carry function leaves the pointer null, and
// Apply tests for that before calling it.
struct Migration {
    int version;
    const char* sql;
    // Runs after `sql`, in the same transaction, for what SQL alone cannot carry over.
    void (*carry)(Connection&) = nullptr;
};

// Version 1: accounts, economy, matches, ghosts, leaderboard seasons, tournaments, support.
constexpr const char* SCHEMA_V1 = R"SQL(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    nickname TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    gold INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
    trophy INTEGER NOT NULL DEFAULT 0 CHECK (trophy >= 0),
    max_trophy INTEGER NOT NULL DEFAULT 0,
    crown_level INTEGER NOT NULL DEFAULT 0,
    next_free_gift INTEGER NOT NULL DEFAULT 0,
    next_crown_gift INTEGER NOT NULL DEFAULT 0,
    fb_id TEXT UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE INDEX users_trophy ON users (trophy DESC, id);
-- Every password issued for an account (register, and each device a social connect hands it to),
-- as a salted slow hash only.
CREATE TABLE credentials (
    id INTEGER PRIMARY KEY,
    user INTEGER NOT NULL REFERENCES users (id),
    hash TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX credentials_user ON credentials (user);
CREATE TABLE cars (
    user INTEGER NOT NULL REFERENCES users (id),
    car_id INTEGER NOT NULL,
    PRIMARY KEY (user, car_id)
) WITHOUT ROWID;
-- One row per balance change; balance is the total after it.
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    user INTEGER NOT NULL REFERENCES users (id),
    delta INTEGER NOT NULL,
    balance INTEGER NOT NULL CHECK (balance >= 0),
    reason TEXT NOT NULL,
    ref TEXT NOT NULL DEFAULT '',
    at INTEGER NOT NULL
);
CREATE INDEX ledger_user ON ledger (user, id);
CREATE TABLE purchases (
    transaction_id TEXT PRIMARY KEY,
    user INTEGER NOT NULL REFERENCES users (id),
    product_id TEXT NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL
);
CREATE TABLE match_results (
    id INTEGER PRIMARY KEY,
    user INTEGER NOT NULL REFERENCES users (id),
    race_time INTEGER NOT NULL,
    place INTEGER NOT NULL,
    participants INTEGER NOT NULL,
    level_id INTEGER NOT NULL,
    level_version INTEGER NOT NULL,
    car_id INTEGER NOT NULL,
    completed INTEGER NOT NULL,
    video INTEGER NOT NULL,
    trophy_delta INTEGER NOT NULL,
    gold INTEGER NOT NULL,
    crowns INTEGER NOT NULL,
    ghost_verdict TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX match_results_user ON match_results (user, id);
-- Digests of the results applied last, in order, to recognise a result uploaded again.
CREATE TABLE applied_results (
    user INTEGER NOT NULL REFERENCES users (id),
    seq INTEGER NOT NULL,
    digest TEXT NOT NULL,
    PRIMARY KEY (user, seq)
) WITHOUT ROWID;
-- Ghosts handed out by find-opponent: one per player and level (the latest plausible run), plus seeds.
CREATE TABLE ghosts (
    id INTEGER PRIMARY KEY,
    user INTEGER REFERENCES users (id),
    seed_key TEXT UNIQUE,
    level_id INTEGER NOT NULL,
    level_version INTEGER NOT NULL,
    trophy INTEGER NOT NULL,
    nickname TEXT NOT NULL,
    country TEXT NOT NULL,
    car_id INTEGER NOT NULL,
    record TEXT NOT NULL,
    at INTEGER NOT NULL,
    UNIQUE (user, level_id)
);
CREATE INDEX ghosts_pick ON ghosts (level_id, level_version, trophy);
CREATE TABLE seasons (
    id INTEGER PRIMARY KEY,
    starts_at INTEGER NOT NULL,
    ends_at INTEGER NOT NULL,
    closed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE season_results (
    season INTEGER NOT NULL REFERENCES seasons (id),
    position INTEGER NOT NULL,
    user INTEGER NOT NULL REFERENCES users (id),
    trophy INTEGER NOT NULL,
    PRIMARY KEY (season, position)
) WITHOUT ROWID;
CREATE TABLE tournaments (
    id TEXT PRIMARY KEY,
    starts_at INTEGER NOT NULL,
    ends_at INTEGER NOT NULL
);
CREATE INDEX tournaments_time ON tournaments (starts_at, ends_at);
CREATE TABLE tournament_groups (
    tournament_id TEXT NOT NULL REFERENCES tournaments (id),
    group_id TEXT NOT NULL,
    members INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (tournament_id, group_id)
);
CREATE TABLE tournament_members (
    tournament_id TEXT NOT NULL REFERENCES tournaments (id),
    user INTEGER NOT NULL REFERENCES users (id),
    group_id TEXT NOT NULL,
    crowns INTEGER NOT NULL DEFAULT 0,
    joined_at INTEGER NOT NULL,
    claimed INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (tournament_id, user)
);
CREATE INDEX tournament_members_group ON tournament_members (tournament_id, group_id);
CREATE TABLE support_tickets (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    content TEXT NOT NULL,
    game_id TEXT NOT NULL,
    at INTEGER NOT NULL
);
-- Keys the server made for itself (the session-token key when none is configured).
CREATE TABLE server_keys (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)SQL";

// Version 2: the digests of the results applied last move into the player's row (one write per upload
// instead of a row per result and a delete), and indexes that nothing reads go (each cost a page write per
// result).
constexpr const char* SCHEMA_V2 = R"SQL(
ALTER TABLE users ADD COLUMN recent_results BLOB NOT NULL DEFAULT x'';
DROP INDEX users_trophy;
DROP INDEX ledger_user;
DROP INDEX match_results_user;
)SQL";

// Version 3: the salts of signed requests that changed something (see SaltStore), by key, with their
// expiry indexed for forgetting.
constexpr const char* SCHEMA_V3 = R"SQL(
CREATE TABLE used_salts (key INTEGER PRIMARY KEY, expires_at INTEGER NOT NULL);
CREATE INDEX used_salts_expiry ON used_salts (expires_at);
)SQL";

// The remembered digests were hexadecimal SHA-256 texts; the first 16 digits are the new 8-byte digest.
void CarryAppliedResults(Connection& c) {
    // One entry per player, with that player's digests from lowest to highest seq. Everything is
    // collected before the first write, so the table is not being read while it is replaced.
    std::vector<std::pair<std::int64_t, std::vector<std::uint64_t>>> players;
    {
        // Sorting by user puts a player's rows next to each other, which the grouping below
        // depends on, and sorting by seq keeps the order in which results were applied. The
        // enclosing block ends the query before the DROP TABLE further down, since SQLite refuses
        // to drop a table while a SELECT is still active on the connection.
        auto q = c.Prepare("SELECT user, digest FROM applied_results ORDER BY user, seq");
        while (q.Step()) {
            std::int64_t user = q.Int(0);
            std::string digest = q.Text(1);
            // A shorter text cannot supply the full 64 bits, and an empty one would make
            // std::stoull throw and fail the whole step. Such a row is left out and the rest of
            // the player's history is kept.
            if (digest.size() < 16) continue;
            // Comparing with the last entry is enough because the rows arrive sorted: users 7, 7,
            // 9 give one entry for 7 with two digests and one for 9.
            if (players.empty() || players.back().first != user)
                players.emplace_back(user, std::vector<std::uint64_t>{});
            // Sixteen hexadecimal digits are exactly 64 bits, so the value cannot overflow. A text
            // starting 00000000000000ff becomes 255, whatever follows the sixteenth digit.
            players.back().second.push_back(std::stoull(digest.substr(0, 16), nullptr, 16));
        }
    }
    // Players with no remembered digests are not visited and keep the empty blob that the new
    // column has by default. Each update is one chained expression, so a temporary returned by
    // EncodeHistory lives until Run has finished.
    for (const auto& [user, history] : players)
        c.Prepare("UPDATE users SET recent_results = ? WHERE id = ?").BindBlob(EncodeHistory(history)).Bind(user).Run();
    // Comes last because the old rows are the only source of the histories written above.
    c.Exec("DROP TABLE applied_results");
}

// Keep the entries in ascending version order and append new ones at the end: LatestSchemaVersion
// takes the last entry as the newest. The carry function belongs to version 2, whose script adds
// the column it fills.
constexpr std::array MIGRATIONS{
    Migration{1, SCHEMA_V1},
    Migration{2, SCHEMA_V2, CarryAppliedResults},
    Migration{3, SCHEMA_V3},
};

// Presents the migration table and one connection to RunMigrationSteps. A step is named by its
// zero-based index here, not by its version, so step 0 is version 1. The connection is only
// referenced and must outlive this object.
class SqliteMigrationSteps final : public MigrationSteps {
  public:
    explicit SqliteMigrationSteps(Connection& c) : _c(c) {}

    int Count() const override { return static_cast<int>(MIGRATIONS.size()); }
    int Version(int step) const override { return MIGRATIONS[static_cast<std::size_t>(step)].version; }
    // IMMEDIATE: the write lock from the start, so another process migrating the same file waits here.
    void Begin() override { _c.Exec("BEGIN IMMEDIATE"); }
    // An empty table gives 0 through COALESCE, which is below the first version, so a new database
    // counts as having no step applied. The table itself must already exist.
    int AppliedVersion() override {
        auto q = _c.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        return q.Step() ? static_cast<int>(q.Int(0)) : 0;
    }
    // Must run between Begin and Commit. The script goes first because the carry function relies
    // on what it creates, here the recent_results column. The version is recorded last, and as it
    // is the primary key, recording the same version twice fails.
    void Apply(int step) override {
        const auto& migration = MIGRATIONS[static_cast<std::size_t>(step)];
        _c.Exec(migration.sql);
        if (migration.carry) migration.carry(_c);
        _c.Prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?, strftime('%s','now'))")
            .Bind(migration.version)
            .Run();
    }
    void Commit() override { _c.Exec("COMMIT"); }
    // Called while another error is being handled, so nothing may escape: an exception leaving a
    // noexcept function ends the process. ROLLBACK can itself fail, for example when SQLite has
    // already rolled the transaction back after a full disk.
    void Rollback() noexcept override {
        try {
            _c.Exec("ROLLBACK");
        } catch (...) {  // the failed step's error is the one to report
        }
    }

  private:
    Connection& _c;
};

}  // namespace

// Relies on the table's last entry having the highest version.
int LatestSchemaVersion() {
    return MIGRATIONS.back().version;
}

void RunMigrations(Connection& connection, int upTo) {
    // Created outside the numbered steps because the applied version is read from it, even on a
    // new database. IF NOT EXISTS makes this a no-op on later runs.
    connection.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER)");
    SqliteMigrationSteps steps(connection);
    RunMigrationSteps(steps, upTo);
}

}  // namespace zk::server
