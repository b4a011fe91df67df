#pragma once
// A season's close, written once for every storage backend. A backend gives only its reads and writes
// inside the close's one transaction (SeasonCloseTx); the decision says what changes and whether the
// transaction is kept. It sets its outputs afresh, because a backend may run a transaction that lost a race
// again from the start.

#include <cstdint>
#include <utility>
#include <vector>

namespace zk::server {

// (player key, trophies), in the order they are given or stored.
using TrophyRows = std::vector<std::pair<std::int64_t, int>>;

// The close of one season inside one transaction; the backend binds the season. Its methods throw the
// backend's DbError on storage failure.
class SeasonCloseTx {
  public:
    virtual ~SeasonCloseTx() = default;
    // Marks the season closed; false when it was closed already (by another close).
    virtual bool MarkClosed() = 0;
    // Keeps the final standings, the first row in position 1.
    virtual void KeepStandings(const TrophyRows& standings) = 0;
    // Runs SEASON_RESET_SQL with `floor`: the players it changed, with their new totals.
    virtual TrophyRows ResetTrophies(int floor) = 0;
    virtual void OpenSeason(std::int64_t startsAt, std::int64_t endsAt) = 0;
};

// The trophy reset at a season's close, as the one statement both backends run: a player above the floor
// `$1` keeps the floor and half of what is above it (rounded down); a total at or below the floor stays. In
// SQL, so that closing a season of a million players is one pass over the table, not every row read out and
// written back (three times as long on PostgreSQL, with every upload waiting).
inline constexpr const char* SEASON_RESET_SQL =
    "UPDATE users SET trophy = $1 + (trophy - $1) / 2 WHERE trophy > $1 RETURNING id, trophy";

// Closes the season once: keeps `standings`, resets the trophies above `resetFloor` (0: no reset) into
// `reset`, and opens the next season [nextStart, nextEnd). True when the transaction is to be kept; false,
// with nothing changed, when the season was closed already.
bool CloseSeasonIn(SeasonCloseTx& tx, const TrophyRows& standings, int resetFloor, std::int64_t nextStart,
                   std::int64_t nextEnd, TrophyRows& reset);

}  // namespace zk::server
