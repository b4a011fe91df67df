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
    // Every player with more than `floor` trophies, their rows locked until the transaction ends.
    virtual TrophyRows PlayersAbove(int floor) = 0;
    virtual void SetTrophies(const TrophyRows& trophies) = 0;
    virtual void OpenSeason(std::int64_t startsAt, std::int64_t endsAt) = 0;
};

// A player's trophies after a season's reset with floor `floor` (> 0): half of what is above the floor is
// kept (rounded down); a total at or below the floor stays.
int SeasonResetTrophy(int trophy, int floor);

// Closes the season once: keeps `standings`, resets the trophies above `resetFloor` (0: no reset) into
// `reset`, and opens the next season [nextStart, nextEnd). True when the transaction is to be kept; false,
// with nothing changed, when the season was closed already.
bool CloseSeasonIn(SeasonCloseTx& tx, const TrophyRows& standings, int resetFloor, std::int64_t nextStart,
                   std::int64_t nextEnd, TrophyRows& reset);

}  // namespace zk::server
