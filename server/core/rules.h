#pragma once
// The game's rules the server applies to results and rewards. They must give what the game shows the
// player, so each follows the client's own computation (32-bit float arithmetic, halves to even).

#include <vector>

#include "common/wire/config_dto.h"

namespace zk::server::rules {

// Trophies after finishing in `place` with `trophy` before: +20, +10, −10, −20 (4th or worse), never below 0.
int TrophyAfter(int place, int trophy);
// 1-based rank (arena) of a trophy total: the last arena whose baseTrophy is at most the total; 1 if none.
int RankOrder(int trophy, const std::vector<ArenaConfigDTO>& arenas);
// Gold per finishing place (first place first) for an arena whose first-place gold is `maxReward`.
std::vector<int> RankRewards(int maxReward, int participants);
// Race gold for `place` among `participants`, in the arena of `trophyAfter`; doubled after a video.
int RaceGold(int place, int participants, int trophyAfter, bool videoWatched,
             const std::vector<ArenaConfigDTO>& arenas);
// Crowns (0 to 3) for finishing in `place` among `participants`.
int CrownsForRace(int place, int participants);
inline constexpr int MAX_CROWN_LEVEL = 10;
inline int FreeGiftReward(int rank) {
    return 200 + 50 * rank;
}
inline int CrownGiftReward(int rank) {
    return 750 + 250 * rank;
}
// Tournament gold by final place.
int TournamentReward(int place);

}  // namespace zk::server::rules
