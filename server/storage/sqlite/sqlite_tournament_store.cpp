/*
 * Stores tournaments, their groups and their members in SQLite. The transaction class works for
 * one player in one tournament, both fixed at construction, and offers the small reads and writes
 * from which joining, ranking and claiming a reward are built. The store class passes that type to
 * TournamentStoreBase and adds creating and looking up tournaments. A group has to be added before
 * a member is put in it, and the member count kept in the group row must change in the same
 * transaction as the member rows.
 */
#include "server/storage/sqlite/sqlite_stores.h"
#include "server/storage/store_bases.h"

namespace zk::server {

namespace {

// The single writer runs one transaction at a time, so reading a row is locking it.
class SqliteTournamentTx final : public TournamentTx {
  public:
    SqliteTournamentTx(Connection& c, const std::string& tournamentId, std::int64_t key, std::int64_t now)
        : TournamentTx(tournamentId, key), _c(c), _now(now) {}

    // Takes no lock of its own; what it adds is the existence check, turning an unknown tournament
    // into a DbError.
    void LockTournament() override {
        if (!EndsAt()) throw DbError("no such tournament");
    }
    std::optional<std::int64_t> EndsAt() override {
        auto q = _c.Prepare("SELECT ends_at FROM tournaments WHERE id = ?");
        q.Bind(TournamentId());
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
    }
    // The unnamed flag has no effect here. No row means the player has not joined, which is
    // different from a membership whose claimed flag is false.
    std::optional<Membership> FindMember(bool) override {
        auto q = _c.Prepare("SELECT group_id, claimed FROM tournament_members WHERE tournament_id = ? AND user = ?");
        q.Bind(TournamentId()).Bind(Key());
        if (!q.Step()) return std::nullopt;
        return Membership{q.Text(0), q.Int(1) != 0};
    }
    std::optional<Group> NewestGroup() override {
        // The table has a text key, so it keeps SQLite's implicit rowid, which normally grows with
        // each insert and so stands for creation order. Declaring the table WITHOUT ROWID would
        // break this query.
        auto q = _c.Prepare(
            "SELECT group_id, members FROM tournament_groups WHERE tournament_id = ? ORDER BY rowid DESC LIMIT 1");
        q.Bind(TournamentId());
        if (!q.Step()) return std::nullopt;
        return Group{q.Text(0), static_cast<int>(q.Int(1))};
    }
    int CountGroups() override {
        auto q = _c.Prepare("SELECT COUNT(*) FROM tournament_groups WHERE tournament_id = ?");
        q.Bind(TournamentId());
        return q.Step() ? static_cast<int>(q.Int(0)) : 0;
    }
    // Starts at zero members, as AddMember does the counting. Repeating a group id within a
    // tournament breaks the primary key and fails.
    void AddGroup(const std::string& groupId) override {
        _c.Prepare("INSERT INTO tournament_groups (tournament_id, group_id, members) VALUES (?, ?, 0)")
            .Bind(TournamentId())
            .Bind(groupId)
            .Run();
    }
    // Raises the group's count and then inserts the player. An unknown group would match no row in
    // the update without an error, so the group must exist already. A player who has already
    // joined fails at the insert, after the count was raised, so both writes must be undone
    // together.
    void AddMember(const std::string& groupId) override {
        _c.Prepare("UPDATE tournament_groups SET members = members + 1 WHERE tournament_id = ? AND group_id = ?")
            .Bind(TournamentId())
            .Bind(groupId)
            .Run();
        _c.Prepare("INSERT INTO tournament_members (tournament_id, user, group_id, joined_at) VALUES (?, ?, ?, ?)")
            .Bind(TournamentId())
            .Bind(Key())
            .Bind(groupId)
            .Bind(_now)
            .Run();
    }
    // Ranks by crowns, then by earlier joining, then by insertion order when the join times are
    // equal too. Members with 5 crowns joined at 100, 5 joined at 90 and 8 joined at 120 come out
    // as 8, 5 (90), 5 (100).
    std::vector<TournamentMember> Standings(const std::string& groupId) override {
        std::vector<TournamentMember> members;
        auto q = _c.Prepare(
            "SELECT m.user, u.user_id, u.nickname, u.country, m.group_id, m.crowns FROM tournament_members m "
            "JOIN users u ON u.id = m.user WHERE m.tournament_id = ? AND m.group_id = ? "
            "ORDER BY m.crowns DESC, m.joined_at, m.rowid");
        q.Bind(TournamentId()).Bind(groupId);
        while (q.Step())
            members.push_back(
                TournamentMember{q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), static_cast<int>(q.Int(5))});
        return members;
    }
    // Sets the flag whatever it was before and reports nothing, so a caller learns of an earlier
    // claim only from FindMember.
    void MarkClaimed() override {
        _c.Prepare("UPDATE tournament_members SET claimed = 1 WHERE tournament_id = ? AND user = ?")
            .Bind(TournamentId())
            .Bind(Key())
            .Run();
    }
    int Gold() override {
        auto q = _c.Prepare("SELECT gold FROM users WHERE id = ?");
        q.Bind(Key());
        return q.Step() ? static_cast<int>(q.Int(0)) : 0;
    }
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        // The qualified name is needed because this method hides the free function of the same
        // name. The ledger row it writes belongs to the same transaction as MarkClaimed.
        return zk::server::ChangeGold(_c, Key(), delta, reason, ref, _now);
    }

  private:
    Connection& _c;
    // One time for the whole transaction, used for both the join time and the ledger rows.
    std::int64_t _now;
};

class SqliteTournamentStore final : public TournamentStoreBase<SqliteDatabase, SqliteTournamentTx> {
  public:
    using TournamentStoreBase::TournamentStoreBase;

    bool Create(const Tournament& t) override {
        return _db.Write([&](Connection& c) {
            // An id already in use changes no row, so Run gives 0, the result is false and the
            // stored times stay as they were.
            return c.Prepare(
                        "INSERT INTO tournaments (id, starts_at, ends_at) VALUES (?, ?, ?) ON CONFLICT (id) DO NOTHING")
                       .Bind(t.id)
                       .Bind(t.startsAt)
                       .Bind(t.endsAt)
                       .Run() == 1;
        });
    }

    std::optional<Tournament> Running(std::int64_t now) override {
        return _db.Read([&](Connection& c) -> std::optional<Tournament> {
            // The start is inclusive and the end exclusive: a tournament from 100 to 200 is
            // running at 100 and 199 but not at 200. If several overlap, the one that started last
            // is chosen.
            auto q = c.Prepare(
                "SELECT id, starts_at, ends_at FROM tournaments WHERE starts_at <= ? AND ends_at > ? "
                "ORDER BY starts_at DESC LIMIT 1");
            q.Bind(now).Bind(now);
            if (!q.Step()) return std::nullopt;
            return Tournament{q.Text(0), q.Int(1), q.Int(2)};
        });
    }

    std::optional<Tournament> Find(const std::string& id) override {
        return _db.Read([&](Connection& c) -> std::optional<Tournament> {
            auto q = c.Prepare("SELECT id, starts_at, ends_at FROM tournaments WHERE id = ?");
            q.Bind(id);
            if (!q.Step()) return std::nullopt;
            return Tournament{q.Text(0), q.Int(1), q.Int(2)};
        });
    }
};

}  // namespace

std::unique_ptr<TournamentStore> MakeSqliteTournamentStore(SqliteDatabase& db) {
    return std::make_unique<SqliteTournamentStore>(db);
}

}  // namespace zk::server
