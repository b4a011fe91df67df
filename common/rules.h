#pragma once
// The game's rules, one copy for both sides: the client shows what they give, the server pays it. Every
// computation runs in 32-bit floats with halves rounded to even, the way the shipped game always has, so a
// changed float type or rounding mode changes what players are paid.

#include <vector>

#include "common/wire/config_dto.h"

namespace zk::rules {

// Trophies after finishing 1-based `place` with `trophy` before: +20, +10, −10, −20 (4th or worse),
// never below 0.
int TrophyAfterPlace(int place, int trophy);

// 1-based rank (arena) of a trophy total: the last arena whose baseTrophy is at most the total; 1 when none
// is (or the table is empty).
int RankOrder(int trophy, const std::vector<ArenaConfigDTO>& arenas);

// Gold per finishing place, first place first: `maxReward` (rounded to a multiple of 5) down to
// maxReward − 30 for the last place. One participant (the tutorial) gives [0]; none gives [].
std::vector<int> RankRewards(int maxReward, int participants);
// Trophies shown per finishing place, first place first: +maxTrophy down to −maxTrophy in steps of 10.
// Display only (TrophyAfterPlace is what a race applies). One participant gives [0]; none gives [].
std::vector<int> TrophyRewards(int maxTrophy, int participants);

// Race gold for `place` among `participants`, in the arena of `trophyAfter` (the total after the race):
// its place in RankRewards of the arena's first-place gold, never negative, doubled after a video. 0 for
// a place outside the race, an empty table or an arena without gold.
int RaceGold(int place, int participants, int trophyAfter, bool videoWatched,
             const std::vector<ArenaConfigDTO>& arenas);

// Crowns for finishing `place` among `participants`: the winner MAX_CROWNS_PER_RACE, the last 0, the
// places between spread evenly. 0 for a single racer or a place outside the race.
inline constexpr int MAX_CROWNS_PER_RACE = 3;
int CrownsForRace(int place, int participants);
// Crowns that fill the bar of the crown gift.
inline constexpr int MAX_CROWN_LEVEL = 10;

// Gift gold in arena `rank`.
inline constexpr int FreeGiftReward(int rank) {
    return 200 + 50 * rank;
}
inline constexpr int CrownGiftReward(int rank) {
    return 750 + 250 * rank;
}

// Tournament gold by final place (1-based): 20000, 10000, 5000, 2500, 2000, 1500, 1250, 1000, 750, 500,
// then 0.
int TournamentReward(int place);

}  // namespace zk::rules
