/*
 * Keeps tournaments, their groups and their members in SQLite, from creation through joining to
 * the payout. Joining fills the newest group and opens another when that one is full; standings
 * are computed from the member rows on request, and a claim turns the player's place there into
 * gold. Changes run in Database::Write callbacks that return true to keep their work, with results
 * passed out through captured variables. The static helpers take the open connection, so reads and
 * writes share the same queries inside their own transactions.
 */
#include "server/core/rules.h"
#include "server/storage/sqlite_stores.h"

namespace zk::server {

namespace {

class SqliteTournamentStore final : public TournamentStore {
  public:
    explicit SqliteTournamentStore(Database& db) : _db(db) {}

    bool Create(const Tournament& t) override {
        // The callback's result is both the answer and the decision to keep the transaction: an id
        // that already exists inserts no row, so Run() is not 1 and Create returns false.
        return _db.Write([&](Connection& c) {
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
            // running at 100 and at 199, but not at 200. Claim uses the same boundary, so payout
            // opens at 200.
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

    // Finds or makes the player's group, then adds the member row and raises the group's counter
    // in one transaction. With groupSize 50 and newest group g3 holding 50, the count of 3 groups
    // leads to g4, which ends with 1 member.
    std::string Join(const std::string& tournamentId, std::int64_t key, int groupSize, std::int64_t now) override {
        std::string group;
        _db.Write([&](Connection& c) {
            // Joining again must change nothing: without this return the counter would rise a
            // second time for the same player.
            if (auto existing = GroupIn(c, tournamentId, key)) {
                group = *existing;
                return false;
            }
            int count = 0;
            {
                // Only the newest group is considered, so room in an older one is not used.
                auto q = c.Prepare(
                    "SELECT group_id, members FROM tournament_groups WHERE tournament_id = ? ORDER BY rowid DESC LIMIT "
                    "1");
                q.Bind(tournamentId);
                // An empty group name from here on means that no place was found, either because
                // there is no group yet or because the newest is full.
                if (q.Step() && q.Int(1) < groupSize) group = q.Text(0);
            }
            if (group.empty()) {
                auto q = c.Prepare("SELECT COUNT(*) FROM tournament_groups WHERE tournament_id = ?");
                q.Bind(tournamentId);
                if (q.Step()) count = static_cast<int>(q.Int(0));
                // Numbering by count gives fresh names only while group rows are never deleted;
                // removing one would make a later name collide with an existing group.
                group = "g" + std::to_string(count + 1);
                // Starts at 0 because the update below counts the joining player for new and
                // existing groups alike.
                c.Prepare("INSERT INTO tournament_groups (tournament_id, group_id, members) VALUES (?, ?, 0)")
                    .Bind(tournamentId)
                    .Bind(group)
                    .Run();
            }
            c.Prepare("UPDATE tournament_groups SET members = members + 1 WHERE tournament_id = ? AND group_id = ?")
                .Bind(tournamentId)
                .Bind(group)
                .Run();
            // Must stay in step with the members counter above, which is what decides whether the
            // next player fits.
            c.Prepare("INSERT INTO tournament_members (tournament_id, user, group_id, joined_at) VALUES (?, ?, ?, ?)")
                .Bind(tournamentId)
                .Bind(key)
                .Bind(group)
                .Bind(now)
                .Run();
            return true;
        });
        return group;
    }

    std::optional<std::string> GroupOf(const std::string& tournamentId, std::int64_t key) override {
        return _db.Read([&](Connection& c) { return GroupIn(c, tournamentId, key); });
    }

    std::vector<TournamentMember> Standings(const std::string& tournamentId, const std::string& groupId) override {
        return _db.Read([&](Connection& c) { return StandingsIn(c, tournamentId, groupId); });
    }

    // Works out place and balance first, then refuses or pays, so NotEnded and AlreadyClaimed
    // answers carry both as well.
    ClaimOutcome Claim(const std::string& tournamentId, std::int64_t key, std::int64_t now) override {
        ClaimOutcome outcome;
        _db.Write([&](Connection& c) {
            std::int64_t endsAt = 0;
            {
                auto q = c.Prepare("SELECT ends_at FROM tournaments WHERE id = ?");
                q.Bind(tournamentId);
                if (!q.Step()) return false;  // NotMember
                endsAt = q.Int(0);
            }
            std::string group;
            bool claimed = false;
            {
                auto q =
                    c.Prepare("SELECT group_id, claimed FROM tournament_members WHERE tournament_id = ? AND user = ?");
                q.Bind(tournamentId).Bind(key);
                // Leaves the status at its initial value, the same answer as for an unknown
                // tournament.
                if (!q.Step()) return false;
                group = q.Text(0);
                claimed = q.Int(1) != 0;
            }
            auto standings = StandingsIn(c, tournamentId, group);
            // Places count from 1: the entry at index 2 is place 3.
            for (std::size_t i = 0; i < standings.size(); ++i)
                if (standings[i].key == key) outcome.place = static_cast<int>(i) + 1;
            {
                auto q = c.Prepare("SELECT gold FROM users WHERE id = ?");
                q.Bind(key);
                if (q.Step()) outcome.gold = static_cast<int>(q.Int(0));
            }
            if (now < endsAt) {
                outcome.status = ClaimOutcome::Status::NotEnded;
                return false;
            }
            if (claimed) {
                outcome.status = ClaimOutcome::Status::AlreadyClaimed;
                return false;
            }
            outcome.reward = rules::TournamentReward(outcome.place);
            // Marked even when the reward is 0, so a second claim then answers AlreadyClaimed.
            c.Prepare("UPDATE tournament_members SET claimed = 1 WHERE tournament_id = ? AND user = ?")
                .Bind(tournamentId)
                .Bind(key)
                .Run();
            // A zero reward skips ChangeGold, so it adds no ledger row and the balance read above
            // stands.
            if (outcome.reward > 0) outcome.gold = ChangeGold(c, key, outcome.reward, "tournament", tournamentId, now);
            outcome.status = ClaimOutcome::Status::Paid;
            return true;
        });
        return outcome;
    }

  private:
    static std::optional<std::string> GroupIn(Connection& c, const std::string& tournamentId, std::int64_t key) {
        auto q = c.Prepare("SELECT group_id FROM tournament_members WHERE tournament_id = ? AND user = ?");
        q.Bind(tournamentId).Bind(key);
        if (!q.Step()) return std::nullopt;
        return q.Text(0);
    }

    static std::vector<TournamentMember> StandingsIn(Connection& c, const std::string& tournamentId,
                                                     const std::string& groupId) {
        std::vector<TournamentMember> members;
        // Equal crowns are ordered by join time and then rowid, so places do not shift between
        // calls. With A on 10 crowns joined at 5, B on 10 joined at 3 and C on 12, the order is C,
        // B, A. The inner join leaves out a member without a users row.
        auto q = c.Prepare(
            "SELECT m.user, u.user_id, u.nickname, u.country, m.group_id, m.crowns FROM tournament_members m "
            "JOIN users u ON u.id = m.user WHERE m.tournament_id = ? AND m.group_id = ? "
            "ORDER BY m.crowns DESC, m.joined_at, m.rowid");
        q.Bind(tournamentId).Bind(groupId);
        while (q.Step())
            members.push_back(
                TournamentMember{q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), static_cast<int>(q.Int(5))});
        return members;
    }

    // Not owned; the Database must outlive the store.
    Database& _db;
};

}  // namespace

std::unique_ptr<TournamentStore> MakeSqliteTournamentStore(Database& db) {
    return std::make_unique<SqliteTournamentStore>(db);
}

}  // namespace zk::server
