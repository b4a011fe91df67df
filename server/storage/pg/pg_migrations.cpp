#include "server/storage/pg/pg_migrations.h"

#include <array>
#include <optional>
#include <string>

#include "server/storage/migration_runner.h"

namespace zk::server {

namespace {

// Named apart from the SQLite schema's steps (migrations.cpp): a unity build may compile both in one unit.
struct PgMigration {
    int version;
    const char* sql;
};

// The advisory lock that makes servers starting together take turns at migrating.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(7340021)";

// Version 1: accounts, economy, matches, ghosts, leaderboard seasons, tournaments, support. Times are Unix
// seconds. The player's key column is `account` ("user" is reserved).
constexpr const char* PG_SCHEMA_V1 = R"SQL(
CREATE TABLE users (
    id BIGSERIAL PRIMARY KEY,
    user_id TEXT NOT NULL UNIQUE,
    nickname TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    gold BIGINT NOT NULL DEFAULT 0 CHECK (gold >= 0),
    trophy INTEGER NOT NULL DEFAULT 0 CHECK (trophy >= 0),
    max_trophy INTEGER NOT NULL DEFAULT 0,
    crown_level INTEGER NOT NULL DEFAULT 0,
    next_free_gift BIGINT NOT NULL DEFAULT 0,
    next_crown_gift BIGINT NOT NULL DEFAULT 0,
    fb_id TEXT UNIQUE,
    -- Digests of the results applied last, 8 bytes each, oldest first, to recognise a result uploaded again.
    recent_results BYTEA NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL
);
-- Every password issued for an account (register, and each device a social connect hands it to), as a
-- salted slow hash only.
CREATE TABLE credentials (
    id BIGSERIAL PRIMARY KEY,
    account BIGINT NOT NULL REFERENCES users (id),
    hash TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX credentials_account ON credentials (account);
CREATE TABLE cars (
    account BIGINT NOT NULL REFERENCES users (id),
    car_id INTEGER NOT NULL,
    PRIMARY KEY (account, car_id)
);
-- One row per balance change; balance is the total after it.
CREATE TABLE ledger (
    id BIGSERIAL PRIMARY KEY,
    account BIGINT NOT NULL REFERENCES users (id),
    delta BIGINT NOT NULL,
    balance BIGINT NOT NULL CHECK (balance >= 0),
    reason TEXT NOT NULL,
    ref TEXT NOT NULL DEFAULT '',
    at BIGINT NOT NULL
);
CREATE TABLE purchases (
    transaction_id TEXT PRIMARY KEY,
    account BIGINT NOT NULL REFERENCES users (id),
    product_id TEXT NOT NULL,
    amount INTEGER NOT NULL,
    at BIGINT NOT NULL
);
CREATE TABLE match_results (
    id BIGSERIAL PRIMARY KEY,
    account BIGINT NOT NULL REFERENCES users (id),
    race_time BIGINT NOT NULL,
    place INTEGER NOT NULL,
    participants INTEGER NOT NULL,
    level_id INTEGER NOT NULL,
    level_version INTEGER NOT NULL,
    car_id INTEGER NOT NULL,
    completed BOOLEAN NOT NULL,
    video BOOLEAN NOT NULL,
    trophy_delta INTEGER NOT NULL,
    gold INTEGER NOT NULL,
    crowns INTEGER NOT NULL,
    ghost_verdict TEXT NOT NULL,
    at BIGINT NOT NULL
);
-- Ghosts handed out by find-opponent: one per player and level (the latest plausible run), plus seeds
-- (no account).
CREATE TABLE ghosts (
    id BIGSERIAL PRIMARY KEY,
    account BIGINT REFERENCES users (id),
    seed_key TEXT UNIQUE,
    level_id INTEGER NOT NULL,
    level_version INTEGER NOT NULL,
    trophy INTEGER NOT NULL,
    nickname TEXT NOT NULL,
    country TEXT NOT NULL,
    car_id INTEGER NOT NULL,
    record TEXT NOT NULL,
    at BIGINT NOT NULL,
    UNIQUE (account, level_id)
);
CREATE INDEX ghosts_pick ON ghosts (level_id, level_version, trophy);
CREATE TABLE seasons (
    id BIGSERIAL PRIMARY KEY,
    starts_at BIGINT NOT NULL,
    ends_at BIGINT NOT NULL,
    closed BOOLEAN NOT NULL DEFAULT FALSE
);
-- At most one open season, even when two servers open one at once.
CREATE UNIQUE INDEX seasons_one_open ON seasons ((TRUE)) WHERE NOT closed;
CREATE TABLE season_results (
    season BIGINT NOT NULL REFERENCES seasons (id),
    position INTEGER NOT NULL,
    account BIGINT NOT NULL REFERENCES users (id),
    trophy INTEGER NOT NULL,
    PRIMARY KEY (season, position)
);
CREATE TABLE tournaments (
    id TEXT PRIMARY KEY,
    starts_at BIGINT NOT NULL,
    ends_at BIGINT NOT NULL
);
CREATE INDEX tournaments_time ON tournaments (starts_at, ends_at);
CREATE TABLE tournament_groups (
    seq BIGSERIAL PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES tournaments (id),
    group_id TEXT NOT NULL,
    members INTEGER NOT NULL DEFAULT 0,
    UNIQUE (tournament_id, group_id)
);
CREATE TABLE tournament_members (
    seq BIGSERIAL,
    tournament_id TEXT NOT NULL REFERENCES tournaments (id),
    account BIGINT NOT NULL REFERENCES users (id),
    group_id TEXT NOT NULL,
    crowns INTEGER NOT NULL DEFAULT 0,
    joined_at BIGINT NOT NULL,
    claimed BOOLEAN NOT NULL DEFAULT FALSE,
    PRIMARY KEY (tournament_id, account)
);
CREATE INDEX tournament_members_group ON tournament_members (tournament_id, group_id);
CREATE INDEX tournament_members_account ON tournament_members (account);
CREATE TABLE support_tickets (
    id BIGSERIAL PRIMARY KEY,
    email TEXT NOT NULL,
    content TEXT NOT NULL,
    game_id TEXT NOT NULL,
    at BIGINT NOT NULL
);
-- Keys the server made for itself (the session-token key when none is configured).
CREATE TABLE server_keys (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)SQL";

// Version 2: change notices. Every statement that changes what the servers keep in memory (a player's
// trophies, name or country; a new account; a stored ghost) sends one notice on the channel "zk_changes"
// as part of its transaction, so it is heard exactly when the change commits and in commit order (see
// PgChangeFeed). The text: the sending server's `zk.origin` setting, '|', then items separated by ';':
// "t KEY TROPHY" (trophies), "a KEY" (new account, or its name or country changed: read it again),
// "g KEY LEVEL VERSION TROPHY" (the player's ghost of a level), "seed" (seed ghosts), or "all" (more than
// 200 players at once, a season's reset: read everything again). Other columns (gold, gifts) are not
// mirrored and send nothing.
constexpr const char* PG_SCHEMA_V2 = R"SQL(
CREATE FUNCTION zk_notify(body TEXT) RETURNS VOID LANGUAGE sql AS $$
    SELECT pg_notify('zk_changes', COALESCE(current_setting('zk.origin', TRUE), '') || '|' || body)
$$;
CREATE FUNCTION zk_players_inserted() RETURNS TRIGGER LANGUAGE plpgsql AS $$
DECLARE
    n BIGINT;
    body TEXT;
BEGIN
    SELECT COUNT(*), string_agg('a ' || id, ';') INTO n, body FROM (SELECT id FROM new_rows LIMIT 201) c;
    IF n > 200 THEN body := 'all'; END IF;
    IF n > 0 THEN PERFORM zk_notify(body); END IF;
    RETURN NULL;
END $$;
CREATE FUNCTION zk_players_updated() RETURNS TRIGGER LANGUAGE plpgsql AS $$
DECLARE
    n BIGINT;
    body TEXT;
BEGIN
    SELECT COUNT(*), string_agg(item, ';') INTO n, body FROM (
        SELECT CASE WHEN nw.nickname IS DISTINCT FROM od.nickname OR nw.country IS DISTINCT FROM od.country
                         OR nw.user_id IS DISTINCT FROM od.user_id THEN 'a ' || nw.id
                    ELSE 't ' || nw.id || ' ' || nw.trophy END AS item
        FROM new_rows nw JOIN old_rows od ON od.id = nw.id
        WHERE nw.trophy <> od.trophy OR nw.nickname IS DISTINCT FROM od.nickname
              OR nw.country IS DISTINCT FROM od.country OR nw.user_id IS DISTINCT FROM od.user_id
        LIMIT 201) c;
    IF n > 200 THEN body := 'all'; END IF;
    IF n > 0 THEN PERFORM zk_notify(body); END IF;
    RETURN NULL;
END $$;
CREATE FUNCTION zk_ghosts_changed() RETURNS TRIGGER LANGUAGE plpgsql AS $$
DECLARE
    n BIGINT;
    body TEXT;
BEGIN
    SELECT COUNT(*), string_agg(item, ';') INTO n, body FROM (
        SELECT DISTINCT CASE WHEN account IS NULL THEN 'seed'
                             ELSE 'g ' || account || ' ' || level_id || ' ' || level_version || ' ' || trophy END AS item
        FROM new_rows LIMIT 201) c;
    IF n > 200 THEN body := 'ghosts'; END IF;
    IF n > 0 THEN PERFORM zk_notify(body); END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER users_inserted AFTER INSERT ON users REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION zk_players_inserted();
CREATE TRIGGER users_updated AFTER UPDATE ON users REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION zk_players_updated();
CREATE TRIGGER ghosts_inserted AFTER INSERT ON ghosts REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION zk_ghosts_changed();
CREATE TRIGGER ghosts_updated AFTER UPDATE ON ghosts REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION zk_ghosts_changed();
)SQL";

// Version 3: the salts of signed requests that changed something (see SaltStore).
constexpr const char* PG_SCHEMA_V3 = R"SQL(
CREATE TABLE used_salts (key BIGINT PRIMARY KEY, expires_at BIGINT NOT NULL);
CREATE INDEX used_salts_expiry ON used_salts (expires_at);
)SQL";

constexpr std::array PG_MIGRATIONS{
    PgMigration{1, PG_SCHEMA_V1},
    PgMigration{2, PG_SCHEMA_V2},
    PgMigration{3, PG_SCHEMA_V3},
};

class PgMigrationSteps final : public MigrationSteps {
  public:
    explicit PgMigrationSteps(pqxx::connection& connection) : _connection(connection) {}

    int Count() const override { return static_cast<int>(PG_MIGRATIONS.size()); }
    int Version(int step) const override { return PG_MIGRATIONS[static_cast<std::size_t>(step)].version; }
    void Begin() override {
        _tx.emplace(_connection);
        _tx->exec(MIGRATION_LOCK);
        _tx->exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT)");
    }
    int AppliedVersion() override {
        return _tx->exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<int>();
    }
    void Apply(int step) override {
        const auto& migration = PG_MIGRATIONS[static_cast<std::size_t>(step)];
        _tx->exec(migration.sql);
        _tx->exec_params(
            "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, EXTRACT(EPOCH FROM now())::BIGINT)",
            migration.version);
    }
    void Commit() override {
        _tx->commit();
        _tx.reset();
    }
    // Ending the transaction uncommitted undoes it.
    void Rollback() noexcept override { _tx.reset(); }

  private:
    pqxx::connection& _connection;
    std::optional<pqxx::work> _tx;
};

}  // namespace

int LatestPgSchemaVersion() {
    return PG_MIGRATIONS.back().version;
}

void RunPgMigrations(pqxx::connection& connection, int upTo) {
    PgMigrationSteps steps(connection);
    RunMigrationSteps(steps, upTo);
}

}  // namespace zk::server
