/*
 * Keeps tournaments, their groups of players and the payout of rewards in PostgreSQL. A player
 * joins a tournament once and is put into its newest group, or into a new one when that is full;
 * standings are worked out per group from the members' crowns. After the end each member can claim
 * once, and the place in those standings decides the reward. Joins are serialised by the
 * tournament's row lock and claims by the member's, so both locks must be taken before the checks
 * that rely on them. The static helpers take the open transaction, so reads and changes share the
 * same queries.
 */
#include "server/core/rules.h"
#include "server/storage/pg_stores.h"

namespace zk::server {

namespace {

// Reads by position: the row must hold id, starts_at and ends_at in this order, as the queries of
// Running and Find select them.
Tournament ReadTournament(const pqxx::row& r) {
    return Tournament{r[0].as<std::string>(), r[1].as<std::int64_t>(), r[2].as<std::int64_t>()};
}

class PgTournamentStore final : public TournamentStore {
  public:
    explicit PgTournamentStore(PgDatabase& db) : _db(db) {}

    // True when the tournament was added. An id already in use gives false and leaves the stored
    // times as they were.
    bool Create(const Tournament& t) override {
        return _db.Write([&](PgTx& tx) {
            return tx.Exec(
                         "INSERT INTO tournaments (id, starts_at, ends_at) VALUES ($1, $2, $3) ON CONFLICT (id) DO "
                         "NOTHING",
                         t.id, t.startsAt, t.endsAt)
                       .affected_rows() == 1;
        });
    }

    // The start counts and the end does not: one from 100 to 200 runs at 100 and at 199, but no
    // longer at 200. When several overlap, the one that started last is chosen.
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

    // Gives the name of the player's group. Joining again changes nothing and gives the same
    // group, even if it has filled up since.
    std::string Join(const std::string& tournamentId, std::int64_t key, int groupSize, std::int64_t now) override {
        std::string group;
        _db.Write([&](PgTx& tx) {
            // Besides clearing what an earlier run of the body left, this matters further down,
            // where an empty name means that no group has room.
            group.clear();
            // Joins of one tournament take turns (its row's lock), so groups fill one at a time and are named
            // once.
            if (tx.Exec("SELECT 1 FROM tournaments WHERE id = $1 FOR UPDATE", tournamentId).empty())
                throw DbError("no such tournament");
            // Looked up after the lock is taken: two joins of the same player at once would
            // otherwise both find nothing and both add a member.
            if (auto existing = GroupIn(tx, tournamentId, key)) {
                group = *existing;
                return false;
            }
            // Looking at the newest group is enough, as another is opened only when that one has
            // no room.
            auto newest = tx.Exec(
                "SELECT group_id, members FROM tournament_groups WHERE tournament_id = $1 ORDER BY seq DESC LIMIT 1",
                tournamentId);
            // With a groupSize of 50, a group of 49 takes one more and a group of 50 does not.
            if (!newest.empty() && newest[0][1].as<int>() < groupSize) group = newest[0][0].as<std::string>();
            if (group.empty()) {
                auto count = tx.Exec("SELECT COUNT(*) FROM tournament_groups WHERE tournament_id = $1", tournamentId)
                                 .at(0)[0]
                                 .as<std::int64_t>();
                // With three groups there already, the new one is "g4". The count can serve as a
                // number because the tournament's lock keeps another join from adding a group
                // meanwhile.
                group = "g" + std::to_string(count + 1);
                tx.Exec("INSERT INTO tournament_groups (tournament_id, group_id, members) VALUES ($1, $2, 0)",
                        tournamentId, group);
            }
            // A new group starts at 0 members and gets its first one here, by the same statement
            // as an older group. The count and the member's row are written together, so they stay
            // in step.
            tx.Exec("UPDATE tournament_groups SET members = members + 1 WHERE tournament_id = $1 AND group_id = $2",
                    tournamentId, group);
            tx.Exec(
                "INSERT INTO tournament_members (tournament_id, account, group_id, joined_at) VALUES ($1, $2, $3, $4)",
                tournamentId, key, group, now);
            return true;
        });
        return group;
    }

    std::optional<std::string> GroupOf(const std::string& tournamentId, std::int64_t key) override {
        return _db.Read([&](PgTx& tx) { return GroupIn(tx, tournamentId, key); });
    }

    std::vector<TournamentMember> Standings(const std::string& tournamentId, const std::string& groupId) override {
        return _db.Read([&](PgTx& tx) { return StandingsIn(tx, tournamentId, groupId); });
    }

    // Pays the reward of a finished tournament once. Where the tournament or the membership is not
    // found, the outcome goes back as it was built; otherwise it carries the place and the balance
    // even when nothing is paid.
    ClaimOutcome Claim(const std::string& tournamentId, std::int64_t key, std::int64_t now) override {
        ClaimOutcome outcome;
        _db.Write([&](PgTx& tx) {
            outcome = ClaimOutcome{};
            auto tournament = tx.Exec("SELECT ends_at FROM tournaments WHERE id = $1", tournamentId);
            if (tournament.empty()) return false;  // NotMember
            std::int64_t endsAt = tournament[0][0].as<std::int64_t>();
            // The member's row lock: two claims at once take turns, and the second finds it claimed.
            auto member = tx.Exec(
                "SELECT group_id, claimed FROM tournament_members WHERE tournament_id = $1 AND account = $2 FOR UPDATE",
                tournamentId, key);
            if (member.empty()) return false;
            std::string group = member[0][0].as<std::string>();
            bool claimed = member[0][1].as<bool>();
            // The place is the player's index in the group's standings plus one, so the first row
            // is place 1.
            auto standings = StandingsIn(tx, tournamentId, group);
            for (std::size_t i = 0; i < standings.size(); ++i)
                if (standings[i].key == key) outcome.place = static_cast<int>(i) + 1;
            auto user = tx.Exec("SELECT gold FROM users WHERE id = $1", key);
            if (!user.empty()) outcome.gold = static_cast<int>(user[0][0].as<std::int64_t>());
            // At endsAt itself the tournament is over, in line with Running, which no longer finds
            // it then.
            if (now < endsAt) {
                outcome.status = ClaimOutcome::Status::NotEnded;
                return false;
            }
            if (claimed) {
                outcome.status = ClaimOutcome::Status::AlreadyClaimed;
                return false;
            }
            outcome.reward = rules::TournamentReward(outcome.place);
            // Marked even when the place earns nothing: that claim is also answered Paid, and a
            // second one gets AlreadyClaimed. The mark and the gold share one transaction, so a
            // failed payment does not use up the claim.
            tx.Exec("UPDATE tournament_members SET claimed = TRUE WHERE tournament_id = $1 AND account = $2",
                    tournamentId, key);
            if (outcome.reward > 0)
                outcome.gold = PgChangeGold(tx, key, outcome.reward, "tournament", tournamentId, now);
            outcome.status = ClaimOutcome::Status::Paid;
            return true;
        });
        return outcome;
    }

  private:
    // Takes the caller's transaction, so that Join's lookup runs under the lock it holds.
    static std::optional<std::string> GroupIn(PgTx& tx, const std::string& tournamentId, std::int64_t key) {
        auto rows = tx.Exec("SELECT group_id FROM tournament_members WHERE tournament_id = $1 AND account = $2",
                            tournamentId, key);
        if (rows.empty()) return std::nullopt;
        return rows[0][0].as<std::string>();
    }

    // Most crowns first; among equals the earlier join, then the lower seq, so the order is the
    // same on each call. Members with 5, 7 and 5 crowns who joined at 10, 20 and 30 come second,
    // first and third. Claim's places rest on this order, so a change here changes who is paid
    // what.
    static std::vector<TournamentMember> StandingsIn(PgTx& tx, const std::string& tournamentId,
                                                     const std::string& groupId) {
        std::vector<TournamentMember> members;
        for (const auto& r : tx.Exec(
                 "SELECT m.account, u.user_id, u.nickname, u.country, m.group_id, m.crowns FROM tournament_members m "
                 "JOIN users u ON u.id = m.account WHERE m.tournament_id = $1 AND m.group_id = $2 "
                 "ORDER BY m.crowns DESC, m.joined_at, m.seq",
                 tournamentId, groupId))
            members.push_back(TournamentMember{r[0].as<std::int64_t>(), r[1].as<std::string>(), r[2].as<std::string>(),
                                               r[3].as<std::string>(), r[4].as<std::string>(), r[5].as<int>()});
        return members;
    }

    PgDatabase& _db;
};

}  // namespace

// The store keeps a reference to db, which must live longer than it does.
std::unique_ptr<TournamentStore> MakePgTournamentStore(PgDatabase& db) {
    return std::make_unique<PgTournamentStore>(db);
}

}  // namespace zk::server
