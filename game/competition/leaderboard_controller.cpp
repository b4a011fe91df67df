/*
 * Logs each request for leaderboard rows with its arguments, and clears the flag that says lists
 * are held. The Get methods send nothing and change no state, so only ClearLeaderboard has a
 * lasting effect.
 */
#include "game/competition/leaderboard_controller.h"

#include "engine/core/log.h"

namespace zk {

void LeaderboardController::GetCurrentLeaderboard(const std::string& customCountry) {
    log::Debug("Leaderboard hook GetCurrentLeaderboard '{}'", customCountry);
}

void LeaderboardController::GetMoreGlobalLeaderboard(int first, int last) {
    log::Debug("Leaderboard hook GetMoreGlobalLeaderboard {}-{}", first, last);
}

void LeaderboardController::GetMoreLocalLeaderboard(int first, int last) {
    log::Debug("Leaderboard hook GetMoreLocalLeaderboard {}-{}", first, last);
}

void LeaderboardController::ClearLeaderboard() {
    CurrentLeaderboardAvailable = false;
}

}  // namespace zk
