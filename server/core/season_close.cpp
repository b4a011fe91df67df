/*
 * Marks the season closed before any other write, so a repeated close stops there, then keeps the
 * standings, resets trophies and opens the next season.
 */
#include "server/core/season_close.h"

namespace zk::server {

bool CloseSeasonIn(SeasonCloseTx& tx, const TrophyRows& standings, int resetFloor, std::int64_t nextStart,
                   std::int64_t nextEnd, TrophyRows& reset) {
    reset.clear();
    if (!tx.MarkClosed()) return false;
    if (!standings.empty()) tx.KeepStandings(standings);
    if (resetFloor > 0) reset = tx.ResetTrophies(resetFloor);
    tx.OpenSeason(nextStart, nextEnd);
    return true;
}

}  // namespace zk::server
