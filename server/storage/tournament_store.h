#pragma once
// Tournaments, their groups and members. Thread-safe; DbError on storage failure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/tournament_decisions.h"  // TournamentMember, ClaimOutcome

namespace zk::server {

struct Tournament {
    std::string id;
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
};

class TournamentStore {
  public:
    virtual ~TournamentStore() = default;
    // Adds the tournament unless its id exists; true when added.
    virtual bool Create(const Tournament& tournament) = 0;
    // The tournament running at `now` (the latest started), if any.
    virtual std::optional<Tournament> Running(std::int64_t now) = 0;
    virtual std::optional<Tournament> Find(const std::string& id) = 0;
    // The player's group in the tournament: the one joined before, or a place in the newest group that has
    // room (at most `groupSize` members), or a new group.
    virtual std::string Join(const std::string& tournamentId, std::int64_t key, int groupSize, std::int64_t now) = 0;
    // The group the player is in, if a member.
    virtual std::optional<std::string> GroupOf(const std::string& tournamentId, std::int64_t key) = 0;
    // Members of a group by crowns (most first), ties by who joined first.
    virtual std::vector<TournamentMember> Standings(const std::string& tournamentId, const std::string& groupId) = 0;
    // Pays the final place's reward once, in one transaction with its ledger row.
    virtual ClaimOutcome Claim(const std::string& tournamentId, std::int64_t key, std::int64_t now) = 0;
};

}  // namespace zk::server
