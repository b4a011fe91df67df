/*
 * Turns finishing places, trophy totals and the arena table into trophies, gold and crowns,
 * holding no state. RaceGold chains two of the others: RankOrder picks the arena from the trophies
 * after the race, and RankRewards spreads that arena's first reward over the places.
 */
#include "server/core/rules.h"

#include <cmath>

namespace zk::server::rules {

namespace {
// std::nearbyint rounds halves to even in the default rounding mode, as the game does.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}
}  // namespace

int TrophyAfter(int place, int trophy) {
    int after = place == 1 ? trophy + 20 : place == 2 ? trophy + 10 : place == 3 ? trophy - 10 : trophy - 20;
    return after < 0 ? 0 : after;
}

int RankOrder(int trophy, const std::vector<ArenaConfigDTO>& arenas) {
    // Searches from the last arena down, so the table must be in rising order of baseTrophy.
    for (int i = static_cast<int>(arenas.size()) - 1; i >= 0; --i)
        if (arenas[static_cast<std::size_t>(i)].baseTrophy <= trophy) return i + 1;
    return 1;
}

std::vector<int> RankRewards(int maxReward, int participants) {
    if (participants <= 1) return {0};
    std::vector<int> rewards(static_cast<std::size_t>(participants));
    for (int i = 0; i < participants; ++i) {
        // Works from the last place up, in multiples of 5: with 100 gold and 5 players, 70, 77.5,
        // 85, 92.5 and 100 become 70, 80, 85, 90 and 100, because 15.5 rounds to 16 and 18.5 to
        // 18.
        float a = (static_cast<float>(maxReward - 30) +
                   (30.0F / static_cast<float>(participants - 1)) * static_cast<float>(i)) /
                  5.0F;
        rewards[static_cast<std::size_t>(participants - 1 - i)] = RoundHalfEven(a) * 5;
    }
    return rewards;
}

int RaceGold(int place, int participants, int trophyAfter, bool videoWatched,
             const std::vector<ArenaConfigDTO>& arenas) {
    if (arenas.empty() || place < 1 || place > participants) return 0;
    const auto& arena = arenas[static_cast<std::size_t>(RankOrder(trophyAfter, arenas) - 1)];
    if (arena.rewardGolds.empty()) return 0;
    auto rewards = RankRewards(arena.rewardGolds.front(), participants);
    int gold = rewards[static_cast<std::size_t>(participants <= 1 ? 0 : place - 1)];
    // With a first-place reward of 10 the last of several places works out at -20, which pays
    // nothing.
    if (gold < 0) gold = 0;
    return videoWatched ? gold * 2 : gold;
}

int CrownsForRace(int place, int participants) {
    if (participants <= 1 || place < 1 || place > participants) return 0;
    // With 3 players the step is 1.5, so places 1 to 3 earn 3, 2 and 0 crowns.
    float step = 3.0F / static_cast<float>(participants - 1);
    // Entry n − 1 − i holds round(i × step); place p is entry p − 1, so i = n − p.
    return RoundHalfEven(static_cast<float>(participants - place) * step);
}

int TournamentReward(int place) {
    static constexpr int REWARDS[] = {20000, 10000, 5000, 2500, 2000, 1500, 1250, 1000, 750, 500};
    return place >= 1 && place <= 10 ? REWARDS[place - 1] : 0;
}

}  // namespace zk::server::rules
