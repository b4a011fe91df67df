/*
 * Applies uploaded race results to a player's account and stores and finds ghosts, the recorded
 * runs of players and of seeds. An upload is only queued: ApplyResults packs it into a shared
 * object, Apply reads the player, has the plan worked out and writes it in the writer's turn, and
 * callbacks on the same object then report the outcome. The other changes wait for their commit,
 * and reads use pooled connections. A player has one ghost per level, while a seed has no user and
 * is known by its seed key.
 */
#include <algorithm>
#include <cstdlib>

#include "server/storage/sqlite/sqlite_stores.h"
#include "server/storage/upload_plan.h"

namespace zk::server {

namespace {

// ReadGhost reads these by position, 0 to 5, so the two must change together. A query may add
// columns of its own from 6 on, as FindGhosts does. A seed's null user is read as owner 0.
constexpr const char* GHOST_COLUMNS = "nickname, country, record, trophy, car_id, COALESCE(user, 0)";

Ghost ReadGhost(Query& q) {
    Ghost g;
    g.nickname = q.Text(0);
    g.country = q.Text(1);
    g.record = q.Text(2);
    g.trophy = static_cast<int>(q.Int(3));
    g.carId = static_cast<int>(q.Int(4));
    g.owner = q.Int(5);
    return g;
}

// Merges rows above and below `around` by closeness.
std::vector<Ghost> Nearest(std::vector<Ghost> up, std::vector<Ghost> down, int around, int limit) {
    std::vector<Ghost> all = std::move(up);
    all.insert(all.end(), std::make_move_iterator(down.begin()), std::make_move_iterator(down.end()));
    // Stable, so on equal distance the row from above wins: around 100, a ghost at 105 comes
    // before one at 95. With 100 and 108 from above, 97 and 90 from below and a limit of 2, the
    // distances 0, 8, 3 and 10 leave 100 and 97.
    std::stable_sort(all.begin(), all.end(), [around](const Ghost& a, const Ghost& b) {
        return std::abs(a.trophy - around) < std::abs(b.trophy - around);
    });
    // Each side brings up to limit rows, because the other side may be empty or far away, so the
    // merged list can be twice too long.
    if (static_cast<int>(all.size()) > limit) all.resize(static_cast<std::size_t>(limit));
    return all;
}

class SqliteMatchStore final : public MatchStore {
  public:
    explicit SqliteMatchStore(SqliteDatabase& db) : _db(db) {}

    // Returns before anything is written; the outcome arrives through done, also when the upload
    // could not be queued. The callbacks run on the database's own threads, or on the caller's
    // thread in that last case, so they must not count on a certain thread. `starts` is kept by
    // reference and must live until done has run.
    void ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                      ResultEffectFn effect, int remembered, std::int64_t now, SaltClaim salt, RaceStarts& starts,
                      std::function<void(const PlayerTotals&)> afterCommit, TotalsDone done) override {
        // Shared by the three callbacks below, since each runs after this method has returned and
        // the later ones read what Apply has left in the object.
        auto upload = std::make_shared<Upload>(Upload{key, std::move(results), std::move(effect), remembered, now, salt,
                                                      starts, std::move(afterCommit), std::move(done)});
        try {
            _db.WriteAsync([upload](Connection& c) { return Apply(*upload, c); },
                           [upload] {
                               if (upload->afterCommit) upload->afterCommit(upload->totals);
                           },
                           [upload](bool, const std::exception_ptr& error) {
                               auto& u = *upload;
                               // Settled only here because a commit or its sync can still fail
                               // after Apply has returned true. The claim hears true only when
                               // there was no error and at least one result was applied.
                               u.claim.Settle(u.starts, u.key, !error && u.totals.applied > 0);
                               // Apply may have filled the totals before its changes were undone,
                               // so on an error empty totals are handed out instead. Moving them
                               // is fine, as this is their last use.
                               u.done(error ? PlayerTotals{} : std::move(u.totals), error);
                           });
        } catch (...) {
            // `done` was moved into the upload above, so it has to be called from there. Apply has
            // not run, so there is no claim to settle.
            upload->done({}, std::current_exception());  // not queued (the database is closing)
        }
    }

    // False because ApplyResults only queues the upload and does not wait for the writer.
    bool ApplyResultsWaits() const override { return false; }

  private:
    // Everything the writer's turn needs, kept until it is done (the caller has returned by then).
    struct Upload {
        std::int64_t key;
        // Shared and const, so the caller may go on reading the same results while the writer
        // works on them.
        std::shared_ptr<const std::vector<ResultToApply>> results;
        ResultEffectFn effect;
        int remembered;
        std::int64_t now;
        SaltClaim salt;
        RaceStarts& starts;
        std::function<void(const PlayerTotals&)> afterCommit;
        TotalsDone done;
        // Written by Apply, then read by the after-commit action and moved out by the last
        // callback. These run one after another for an upload, so the field needs no lock.
        PlayerTotals totals = {};
        // Taken inside the writer's turn, so two uploads of one player never both use one race start.
        RaceStartClaim claim = {};
    };

    // The writer's turn of one upload.
    static bool Apply(Upload& u, Connection& c) {
        // Reads the player first, has the plan made from that state, then writes it. Nothing can
        // change the row in between, as there is only one writer. Returning false or throwing at
        // any point undoes all of this upload and leaves the other uploads of the batch alone.
        const std::int64_t key = u.key;
        const std::int64_t now = u.now;
        PlayerBeforeUpload player;
        // Stays empty when the player is in no running tournament; crowns then go to no tournament
        // row.
        std::string tournamentId;
        {
            // The running tournament the player joined rides on the player's read: one statement
            // fewer in the writer's turn.
            auto q = c.Prepare(
                "SELECT u.trophy, u.gold, u.crown_level, u.max_trophy, u.nickname, u.country, "
                "u.recent_results, (SELECT m.tournament_id FROM tournaments t JOIN tournament_members m "
                "ON m.tournament_id = t.id WHERE t.starts_at <= ? AND t.ends_at > ? AND m.user = u.id "
                "ORDER BY t.starts_at DESC LIMIT 1) FROM users u WHERE u.id = ?");
            // The two times come first because the subquery's placeholders stand before the one
            // for the user id. The start counts and the end does not: a tournament from 1000 to
            // 2000 includes 1000 but not 2000. If the player is in several, the one that started
            // last is taken.
            q.Bind(now).Bind(now).Bind(key);
            if (!q.Step()) throw DbError("no such account");
            player.trophy = static_cast<int>(q.Int(0));
            player.gold = q.Int(1);
            player.crownLevel = static_cast<int>(q.Int(2));
            player.maxTrophy = static_cast<int>(q.Int(3));
            player.nickname = q.Text(4);
            player.country = q.Text(5);
            player.history = DecodeHistory(q.Blob(6));
            if (!q.IsNull(7)) tournamentId = q.Text(7);
        }
        UploadPlan plan = PlanUpload(key, player, *u.results, u.effect, u.remembered, u.starts, u.claim);
        // Moved before the check below, so an upload with nothing new still reports the totals of
        // its plan.
        u.totals = std::move(plan.totals);
        if (plan.applied.empty()) return false;  // nothing new: change nothing
        // Comes after the check for new results, so an upload that changes nothing does not use up
        // its salt. A key of 0 means there is no salt to take. The throw undoes the turn and
        // reaches done as the error.
        if (u.salt.key != 0 && !TakeSaltIn(c, u.salt)) throw SaltTaken();

        // Balances and trophies for each result come from the plan, so the player's row needs
        // neither a new read nor an update between results.
        for (const auto& applied : plan.applied) {
            const auto& item = *applied.item;
            const auto& r = item.result;
            const auto& e = applied.effect;
            // A race without gold leaves no ledger row, but it still gets its match_results row
            // below.
            if (e.gold > 0) {
                c.Prepare(
                     "INSERT INTO ledger (user, delta, balance, reason, ref, at) "
                     "VALUES (?, ?, ?, 'race', '', ?)")
                    .Bind(key)
                    .Bind(e.gold)
                    .Bind(applied.goldAfter)
                    .Bind(now)
                    .Run();
            }
            // Adds to the stored value, so results of one upload sum up: 2 and then 3 crowns raise
            // the member's count by 5. The tournament is the one running at the time of the
            // upload, whatever time the race has.
            if (e.crowns > 0 && !tournamentId.empty()) {
                c.Prepare(
                     "UPDATE tournament_members SET crowns = crowns + ? WHERE tournament_id = ? AND "
                     "user = ?")
                    .Bind(e.crowns)
                    .Bind(tournamentId)
                    .Bind(key)
                    .Run();
            }
            // The trophy change is stored with its sign: 120 before and 112 after gives -8. The
            // ghost verdict is stored too, as FlagForReview later finds the row by it.
            c.Prepare(
                 "INSERT INTO match_results (user, race_time, place, participants, level_id, "
                 "level_version, car_id, completed, video, trophy_delta, gold, crowns, ghost_verdict, "
                 "at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .Bind(key)
                .Bind(r.time)
                .Bind(r.order)
                .Bind(r.participants)
                .Bind(r.level.id)
                .Bind(r.level.version)
                .Bind(r.carId)
                .Bind(r.isCompleted ? 1 : 0)
                .Bind(r.isVideoWatched ? 1 : 0)
                .Bind(e.trophyAfter - applied.trophyBefore)
                .Bind(e.gold)
                .Bind(e.crowns)
                .Bind(item.ghostVerdict)
                .Bind(now)
                .Run();
            if (applied.storesGhost) {
                // Replaces the player's earlier ghost on this level, also one from another level
                // version or with a better run. The trophy is the count before this race, and the
                // name and country are copies of what the player's row held at this moment.
                c.Prepare(
                     "INSERT INTO ghosts (user, level_id, level_version, trophy, nickname, country, "
                     "car_id, record, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user, "
                     "level_id) DO UPDATE SET level_version = excluded.level_version, trophy = "
                     "excluded.trophy, nickname = excluded.nickname, country = excluded.country, car_id "
                     "= excluded.car_id, record = excluded.record, at = excluded.at")
                    .Bind(key)
                    .Bind(r.level.id)
                    .Bind(r.level.version)
                    .Bind(applied.trophyBefore)
                    .Bind(player.nickname)
                    .Bind(player.country)
                    .Bind(r.carId)
                    .Bind(r.record)
                    .Bind(now)
                    .Run();
            }
        }
        // One write of the player's row for the whole upload.
        c.Prepare(
             "UPDATE users SET trophy = ?, max_trophy = ?, crown_level = ?, gold = ?, recent_results = ? "
             "WHERE id = ?")
            .Bind(u.totals.trophy)
            .Bind(plan.maxTrophy)
            .Bind(u.totals.crownLevel)
            .Bind(static_cast<std::int64_t>(u.totals.gold))
            .BindBlob(EncodeHistory(plan.history))
            .Bind(key)
            .Run();
        return true;
    }

  public:
    // Finds other players' ghosts with trophies from low to high, both included. Two queries walk
    // outwards from `around`, one up and one down, so each can stop after limit rows and the
    // nearest ones are still among them.
    std::vector<Ghost> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high, int around,
                                    int limit) override {
        return _db.Read([&](Connection& c) {
            std::vector<Ghost> up, down;
            {
                auto q = c.Prepare(
                    std::string("SELECT ") + GHOST_COLUMNS +
                    " FROM ghosts WHERE level_id = ? AND level_version = ? AND user IS NOT NULL AND user <> ? "
                    "AND trophy >= ? AND trophy <= ? ORDER BY trophy ASC LIMIT ?");
                // The lower bound never drops below low, even when `around` does. With low 90,
                // high 110 and around 100, this half covers 100 to 110; with around 80 it covers
                // 90 to 110 and the other half is empty.
                q.Bind(levelId).Bind(levelVersion).Bind(exclude).Bind(std::max(low, around)).Bind(high).Bind(limit);
                while (q.Step()) up.push_back(ReadGhost(q));
            }
            {
                auto q = c.Prepare(
                    std::string("SELECT ") + GHOST_COLUMNS +
                    " FROM ghosts WHERE level_id = ? AND level_version = ? AND user IS NOT NULL AND user <> ? "
                    "AND trophy >= ? AND trophy < ? ORDER BY trophy DESC LIMIT ?");
                // The upper bound is exclusive, so no ghost is in both halves: around 100 gives 90
                // to 99 here. With around 150 the bound is 111, so this half covers the whole
                // range from 90 to 110 and the upper half is empty.
                q.Bind(levelId).Bind(levelVersion).Bind(exclude).Bind(low).Bind(std::min(high + 1, around)).Bind(limit);
                while (q.Step()) down.push_back(ReadGhost(q));
            }
            return Nearest(std::move(up), std::move(down), around, limit);
        });
    }

    // Has no trophy range, unlike PlayerGhosts, so it finds something as long as this level
    // version has a seed at all and limit is above 0. A seed exactly at `around` comes from the
    // upper query only.
    std::vector<Ghost> SeedGhosts(int levelId, int levelVersion, int around, int limit) override {
        return _db.Read([&](Connection& c) {
            std::vector<Ghost> up, down;
            {
                auto q =
                    c.Prepare(std::string("SELECT ") + GHOST_COLUMNS +
                              " FROM ghosts WHERE level_id = ? AND level_version = ? AND user IS NULL AND trophy >= ? "
                              "ORDER BY trophy ASC LIMIT ?");
                q.Bind(levelId).Bind(levelVersion).Bind(around).Bind(limit);
                while (q.Step()) up.push_back(ReadGhost(q));
            }
            {
                auto q =
                    c.Prepare(std::string("SELECT ") + GHOST_COLUMNS +
                              " FROM ghosts WHERE level_id = ? AND level_version = ? AND user IS NULL AND trophy < ? "
                              "ORDER BY trophy DESC LIMIT ?");
                q.Bind(levelId).Bind(levelVersion).Bind(around).Bind(limit);
                while (q.Step()) down.push_back(ReadGhost(q));
            }
            return Nearest(std::move(up), std::move(down), around, limit);
        });
    }

    // Waits for the commit and replaces the ghost this player had on the level. The owner is bound
    // as it is, so 0 would not turn into the null that marks a seed; seeds go through
    // AddSeedGhost.
    void StoreCheckedGhost(const StoredGhost& g, std::int64_t now) override {
        _db.Write([&](Connection& c) {
            c.Prepare(
                 "INSERT INTO ghosts (user, level_id, level_version, trophy, nickname, country, car_id, record, at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user, level_id) DO UPDATE SET level_version = "
                 "excluded.level_version, trophy = excluded.trophy, nickname = excluded.nickname, country = "
                 "excluded.country, car_id = excluded.car_id, record = excluded.record, at = excluded.at")
                .Bind(g.ghost.owner)
                .Bind(g.levelId)
                .Bind(g.levelVersion)
                .Bind(g.ghost.trophy)
                .Bind(g.ghost.nickname)
                .Bind(g.ghost.country)
                .Bind(g.ghost.carId)
                .Bind(g.ghost.record)
                .Bind(now)
                .Run();
            return true;
        });
    }

    // Finds the run by its values and changes only the newest matching row that still awaits the
    // check, so a verdict already given is left alone. When no row matches, nothing changes and
    // the caller is not told.
    void FlagForReview(const RunToCheck& run, const std::string& verdict) override {
        _db.Write([&](Connection& c) {
            c.Prepare(
                 "UPDATE match_results SET ghost_verdict = ? WHERE id = (SELECT id FROM match_results WHERE user = "
                 "? AND level_id = ? AND race_time = ? AND place = ? AND ghost_verdict = ? ORDER BY id DESC LIMIT 1)")
                .Bind(verdict)
                .Bind(run.ghost.ghost.owner)
                .Bind(run.ghost.levelId)
                .Bind(run.raceTime)
                .Bind(run.place)
                .Bind(std::string(GHOST_AWAITS_RESIMULATION))
                .Run();
            return true;
        });
    }

    // True only when the seed is new. A known seed key leaves the stored ghost as it is, even if
    // the record differs, so seeds can be loaded again without making doubles.
    bool AddSeedGhost(const SeedGhost& g, std::int64_t now) override {
        return _db.Write([&](Connection& c) {
            return c.Prepare(
                        "INSERT INTO ghosts (seed_key, level_id, level_version, trophy, nickname, country, car_id, "
                        "record, at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (seed_key) DO NOTHING")
                       .Bind(g.seedKey)
                       .Bind(g.levelId)
                       .Bind(g.levelVersion)
                       .Bind(g.trophy)
                       .Bind(g.nickname)
                       .Bind(g.country)
                       .Bind(g.carId)
                       .Bind(g.record)
                       .Bind(now)
                       .Run() == 1;
        });
    }

    // Passes on every seed and, for each level, version and trophy count, the newest perTrophy
    // player ghosts, oldest first. With perTrophy 2 and ghosts from times 10, 20 and 30 in one
    // group, fn gets 20 and then 30. Seeds are ranked in groups of their own, so they take no
    // places from players.
    void ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) override {
        _db.Read([&](Connection& c) {
            // Seeds only: through the index on user, without ranking every player's ghost.
            auto q =
                perTrophy <= 0
                    ? c.Prepare(
                          "SELECT level_id, level_version, nickname, country, record, trophy, car_id, 0, "
                          "seed_key FROM ghosts WHERE user IS NULL ORDER BY at, id")
                    : c.Prepare(
                          // Ranked on the small columns alone, so the records are read only for the ghosts kept.
                          "SELECT g.level_id, g.level_version, g.nickname, g.country, g.record, g.trophy, g.car_id, "
                          "COALESCE(g.user, 0), COALESCE(g.seed_key, '') FROM ghosts g JOIN (SELECT id, "
                          "ROW_NUMBER() OVER (PARTITION BY user IS NULL, level_id, level_version, trophy ORDER BY "
                          "at DESC, id DESC) AS recent FROM ghosts) r ON r.id = g.id "
                          "WHERE g.user IS NULL OR r.recent <= ? ORDER BY g.at, g.id");
            // The statement for seeds only has no placeholder, so nothing may be bound to it.
            if (perTrophy > 0) q.Bind(perTrophy);
            // Refilled for each row, so fn must copy what it keeps.
            StoredGhost g;
            while (q.Step()) {
                g.levelId = static_cast<int>(q.Int(0));
                g.levelVersion = static_cast<int>(q.Int(1));
                g.ghost.nickname = q.Text(2);
                g.ghost.country = q.Text(3);
                g.ghost.record = q.Text(4);
                g.ghost.trophy = static_cast<int>(q.Int(5));
                g.ghost.carId = static_cast<int>(q.Int(6));
                g.ghost.owner = q.Int(7);
                g.seedKey = q.Text(8);
                fn(g);
            }
            return 0;
        });
    }

    void ForEachGhostKey(int perTrophy, const std::function<void(const GhostKey&)>& fn) override {
        _db.Read([&](Connection& c) {
            // The same choice and order as ForEachGhost, from the small columns alone.
            auto q = c.Prepare(
                "SELECT level_id, level_version, trophy, COALESCE(user, 0), COALESCE(seed_key, '') FROM (SELECT id, "
                "user, seed_key, level_id, level_version, trophy, at, ROW_NUMBER() OVER (PARTITION BY user IS NULL, "
                "level_id, level_version, trophy ORDER BY at DESC, id DESC) AS recent FROM ghosts) "
                "WHERE user IS NULL OR recent <= ? ORDER BY at, id");
            // Needs no branch for 0: ranks start at 1, so `recent <= 0` lets no player ghost
            // through and only the seeds remain. The ranking here must change together with the
            // one in ForEachGhost, or the keys no longer match its ghosts.
            q.Bind(perTrophy);
            GhostKey key;
            while (q.Step()) {
                key.levelId = static_cast<int>(q.Int(0));
                key.levelVersion = static_cast<int>(q.Int(1));
                key.trophy = static_cast<int>(q.Int(2));
                key.owner = q.Int(3);
                key.seedKey = q.Text(4);
                fn(key);
            }
            return 0;
        });
    }

    // The answer has one entry per key in the same order, so a caller can pair them by index. A
    // player's ghost is looked up by user and level alone; the key's version and trophy are not
    // compared, so a ghost replaced since the key was read comes back in its newer form.
    std::vector<std::optional<StoredGhost>> FindGhosts(const std::vector<GhostKey>& keys) override {
        return _db.Read([&](Connection& c) {
            std::vector<std::optional<StoredGhost>> found;
            found.reserve(keys.size());
            for (const auto& key : keys) {
                // Each through its unique index: (user, level_id), or seed_key.
                auto q = key.owner != 0
                             ? c.Prepare(std::string("SELECT ") + GHOST_COLUMNS +
                                         ", level_id, level_version FROM ghosts WHERE user = ? AND level_id = ?")
                             : c.Prepare(std::string("SELECT ") + GHOST_COLUMNS +
                                         ", level_id, level_version FROM ghosts WHERE seed_key = ?");
                if (key.owner != 0)
                    q.Bind(key.owner).Bind(key.levelId);
                else
                    q.Bind(key.seedKey);
                if (!q.Step()) {
                    // An empty entry holds the place of a missing ghost, so the later ones keep
                    // their index.
                    found.emplace_back();
                    continue;
                }
                StoredGhost g;
                g.ghost = ReadGhost(q);
                // Columns 6 and 7 are the two added after the six of GHOST_COLUMNS.
                g.levelId = static_cast<int>(q.Int(6));
                g.levelVersion = static_cast<int>(q.Int(7));
                if (key.owner == 0) g.seedKey = key.seedKey;
                found.emplace_back(std::move(g));
            }
            return found;
        });
    }

    // A null user marks a seed, so the two counts together cover the whole table.
    int CountGhosts(bool seeds) override {
        return _db.Read([&](Connection& c) {
            auto q = c.Prepare(seeds ? "SELECT COUNT(*) FROM ghosts WHERE user IS NULL"
                                     : "SELECT COUNT(*) FROM ghosts WHERE user IS NOT NULL");
            return q.Step() ? static_cast<int>(q.Int(0)) : 0;
        });
    }

  private:
    // Must outlive the store. Queued uploads do not use the store itself, since Apply is static
    // and works from its Upload and the writer's connection.
    SqliteDatabase& _db;
};

}  // namespace

std::unique_ptr<MatchStore> MakeSqliteMatchStore(SqliteDatabase& db) {
    return std::make_unique<SqliteMatchStore>(db);
}

}  // namespace zk::server
