/*
 * Runs the tournament queries on PostgreSQL at two levels. PgTournamentStore opens a transaction
 * of its own for each creation or lookup of a tournament, while PgTournamentTx works inside a
 * transaction it is handed, for one tournament and one account, so its steps commit or roll back
 * together. Row locks are taken where the caller asks for them, through LockTournament and
 * FindMember, and last until that transaction ends.
 */
#include "server/storage/pg/pg_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// Reads by position, so the SELECT lists of Running and Find must both keep the order id,
// starts_at, ends_at.
Tournament ReadTournament(const pqxx::row& r) {
    return Tournament{r[0].as<std::string>(), r[1].as<std::int64_t>(), r[2].as<std::int64_t>()};
}

class PgTournamentTx final : public TournamentTx {
  public:
    PgTournamentTx(PgTx& tx, const std::string& tournamentId, std::int64_t key, std::int64_t now)
        : TournamentTx(tournamentId, key), _tx(tx), _now(now) {}

    // A second transaction that calls this for the same tournament waits until the first one ends.
    // A missing id has no row to lock, so it throws instead of going on unlocked.
    void LockTournament() override {
        if (_tx.Exec("SELECT 1 FROM tournaments WHERE id = $1 FOR UPDATE", TournamentId()).empty())
            throw DbError("no such tournament");
    }
    std::optional<std::int64_t> EndsAt() override {
        auto rows = _tx.Exec("SELECT ends_at FROM tournaments WHERE id = $1", TournamentId());
        if (rows.empty()) return std::nullopt;
        return rows[0][0].as<std::int64_t>();
    }
    // With `lock`, the membership row stays locked, so a claim can check `claimed` before
    // MarkClaimed sets it. When there is no row, nothing is locked.
    std::optional<Membership> FindMember(bool lock) override {
        std::string sql = "SELECT group_id, claimed FROM tournament_members WHERE tournament_id = $1 AND account = $2";
        auto rows = _tx.Exec(lock ? sql + " FOR UPDATE" : sql, TournamentId(), Key());
        if (rows.empty()) return std::nullopt;
        return Membership{rows[0][0].as<std::string>(), rows[0][1].as<bool>()};
    }
    // Newest means the highest seq, which AddGroup leaves to the database to fill in.
    std::optional<Group> NewestGroup() override {
        auto rows = _tx.Exec(
            "SELECT group_id, members FROM tournament_groups WHERE tournament_id = $1 ORDER BY seq DESC LIMIT 1",
            TournamentId());
        if (rows.empty()) return std::nullopt;
        return Group{rows[0][0].as<std::string>(), rows[0][1].as<int>()};
    }
    int CountGroups() override {
        return static_cast<int>(
            _tx.Exec("SELECT COUNT(*) FROM tournament_groups WHERE tournament_id = $1", TournamentId())
                .at(0)[0]
                .as<std::int64_t>());
    }
    void AddGroup(const std::string& groupId) override {
        _tx.Exec("INSERT INTO tournament_groups (tournament_id, group_id, members) VALUES ($1, $2, 0)", TournamentId(),
                 groupId);
    }
    // Raises the group's counter and inserts the member in the same transaction, so the two stay
    // in step: a group at 4 goes to 5 with its new row. The group must already exist, as the
    // UPDATE doesn't check that it found one.
    void AddMember(const std::string& groupId) override {
        _tx.Exec("UPDATE tournament_groups SET members = members + 1 WHERE tournament_id = $1 AND group_id = $2",
                 TournamentId(), groupId);
        _tx.Exec("INSERT INTO tournament_members (tournament_id, account, group_id, joined_at) VALUES ($1, $2, $3, $4)",
                 TournamentId(), Key(), groupId, _now);
    }
    // Equal crowns rank by the earlier join, then by seq: of two members with 30 crowns who joined
    // at 100 and 105, the one from 100 comes first.
    std::vector<TournamentMember> Standings(const std::string& groupId) override {
        std::vector<TournamentMember> members;
        for (const auto& r : _tx.Exec(
                 "SELECT m.account, u.user_id, u.nickname, u.country, m.group_id, m.crowns FROM tournament_members m "
                 "JOIN users u ON u.id = m.account WHERE m.tournament_id = $1 AND m.group_id = $2 "
                 "ORDER BY m.crowns DESC, m.joined_at, m.seq",
                 TournamentId(), groupId))
            members.push_back(TournamentMember{r[0].as<std::int64_t>(), r[1].as<std::string>(), r[2].as<std::string>(),
                                               r[3].as<std::string>(), r[4].as<std::string>(), r[5].as<int>()});
        return members;
    }
    void MarkClaimed() override {
        _tx.Exec("UPDATE tournament_members SET claimed = TRUE WHERE tournament_id = $1 AND account = $2",
                 TournamentId(), Key());
    }
    // A missing account reads as 0 here, whereas ChangeGold throws for one.
    int Gold() override {
        auto user = _tx.Exec("SELECT gold FROM users WHERE id = $1", Key());
        return user.empty() ? 0 : static_cast<int>(user[0][0].as<std::int64_t>());
    }
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        return PgChangeGold(_tx, Key(), delta, reason, ref, _now);
    }

  private:
    PgTx& _tx;
    std::int64_t _now;
};

class PgTournamentStore final : public TournamentStoreBase<PgDatabase, PgTournamentTx> {
  public:
    using TournamentStoreBase::TournamentStoreBase;

    // One affected row means the tournament was inserted. An id that exists gives 0, hence false,
    // and keeps its stored times.
    bool Create(const Tournament& t) override {
        return _db.Write([&](PgTx& tx) {
            return tx.Exec(
                         "INSERT INTO tournaments (id, starts_at, ends_at) VALUES ($1, $2, $3) ON CONFLICT (id) DO "
                         "NOTHING",
                         t.id, t.startsAt, t.endsAt)
                       .affected_rows() == 1;
        });
    }

    // The start is inclusive and the end exclusive: a tournament from 100 to 200 runs at 100 but
    // not at 200. When several overlap, the latest start wins.
    std::optional<Tournament> Running(std::int64_t now) override {
        return _db.Read([&](PgTx& tx) -> std::optional<Tournament> {
            auto rows = tx.Exec(
                "SELECT id, starts_at, ends_at FROM tournaments WHERE starts_at <= $1 AND ends_at > $1 "
                "ORDER BY starts_at DESC LIMIT 1",
                now);
            if (rows.empty()) return std::nullopt;
            return ReadTournament(rows[0]);
        });
    }

    std::optional<Tournament> Find(const std::string& id) override {
        return _db.Read([&](PgTx& tx) -> std::optional<Tournament> {
            auto rows = tx.Exec("SELECT id, starts_at, ends_at FROM tournaments WHERE id = $1", id);
            if (rows.empty()) return std::nullopt;
            return ReadTournament(rows[0]);
        });
    }
};

}  // namespace

std::unique_ptr<TournamentStore> MakePgTournamentStore(PgDatabase& db) {
    return std::make_unique<PgTournamentStore>(db);
}

}  // namespace zk::server
