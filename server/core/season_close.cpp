#include "server/core/season_close.h"

namespace zk::server {

int SeasonResetTrophy(int trophy, int floor) {
    return trophy > floor ? floor + (trophy - floor) / 2 : trophy;
}

bool CloseSeasonIn(SeasonCloseTx& tx, const TrophyRows& standings, int resetFloor, std::int64_t nextStart,
                   std::int64_t nextEnd, TrophyRows& reset) {
    reset.clear();
    if (!tx.MarkClosed()) return false;
    if (!standings.empty()) tx.KeepStandings(standings);
    if (resetFloor > 0) {
        reset = tx.PlayersAbove(resetFloor);
        for (auto& [key, trophy] : reset) trophy = SeasonResetTrophy(trophy, resetFloor);
        if (!reset.empty()) tx.SetTrophies(reset);
    }
    tx.OpenSeason(nextStart, nextEnd);
    return true;
}

}  // namespace zk::server
