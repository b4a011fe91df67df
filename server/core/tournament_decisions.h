#pragma once
// The tournament decisions, written once for every storage backend. A backend gives only its reads and
// writes of one player in one tournament inside one transaction (TournamentTx); the decision says what
// changes and whether the transaction is kept. Each decision sets its outcome afresh, because a backend may
// run a transaction that lost a race again from the start.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zk::server {

// One member's standing, as the decisions and the store read it.
struct TournamentMember {
    std::int64_t key = 0;
    std::string userId;
    std::string nickname;
    std::string country;
    std::string groupId;
    int crowns = 0;
};

// What a claim gives back; the store answers it as it is.
struct ClaimOutcome {
    enum class Status { Paid, AlreadyClaimed, NotEnded, NotMember } status = Status::NotMember;
    int reward = 0;
    int place = 0;
    int gold = 0;
};

// One player in one tournament inside one transaction; the backend binds the tournament, the player and the
// time. Its methods throw the backend's DbError on storage failure.
class TournamentTx {
  public:
    struct Membership {
        std::string groupId;
        bool claimed = false;
    };
    struct Group {
        std::string id;
        int members = 0;
    };
    TournamentTx(std::string tournamentId, std::int64_t key) : _tournamentId(std::move(tournamentId)), _key(key) {}
    virtual ~TournamentTx() = default;
    const std::string& TournamentId() const { return _tournamentId; }
    // The player's key.
    std::int64_t Key() const { return _key; }
    // Locks the tournament's row until the transaction ends, so that joins of one tournament take turns
    // (groups fill one at a time and are named once). Throws DbError when there is no such tournament.
    virtual void LockTournament() = 0;
    // When the tournament ends; none when there is no such tournament.
    virtual std::optional<std::int64_t> EndsAt() = 0;
    // The player's membership, none when not a member. `lock`: its row stays locked until the transaction
    // ends (claims of one player take turns, and the second finds the first's).
    virtual std::optional<Membership> FindMember(bool lock) = 0;
    // The group made last, if any.
    virtual std::optional<Group> NewestGroup() = 0;
    virtual int CountGroups() = 0;
    virtual void AddGroup(const std::string& groupId) = 0;
    // Makes the player a member of `groupId`, counted in its members.
    virtual void AddMember(const std::string& groupId) = 0;
    // The group's members by crowns (most first), ties by who joined first.
    virtual std::vector<TournamentMember> Standings(const std::string& groupId) = 0;
    virtual void MarkClaimed() = 0;
    // The player's balance (0 without an account).
    virtual int Gold() = 0;
    // Adds `delta` to the player's balance and writes its ledger row; the new balance.
    virtual int ChangeGold(int delta, const char* reason, const std::string& ref) = 0;

  private:
    std::string _tournamentId;
    std::int64_t _key;
};

// The player's group: the one joined before (nothing changes), else a place in the newest group while it
// has fewer than `groupSize` members, else a new group "g<n>". True when the player joined now.
bool JoinIn(TournamentTx& tx, int groupSize, std::string& group);
// Pays the final place's reward once, when the tournament has ended at `now`; with a "tournament" ledger row
// when the place earns gold.
bool ClaimIn(TournamentTx& tx, std::int64_t now, ClaimOutcome& outcome);

}  // namespace zk::server
