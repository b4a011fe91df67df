/*
 * Pure calculations that turn a finishing place into trophies, gold and crowns. Gold and trophy
 * tables share one rounding helper, and race gold first finds the arena from the trophy total,
 * then picks the place's entry from that arena's table. Places are 1-based, so each lookup
 * subtracts one.
 */
#include "common/rules.h"

#include <array>
#include <cmath>

namespace zk::rules {

namespace {

// std::nearbyint rounds halves to even under the default rounding mode.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// `participants` values spread evenly over `span` from `low` (last place) upwards, first place first,
// each rounded to a multiple of `step`.
std::vector<int> Spread(float low, float span, float step, int participants) {
    if (participants <= 0) return {};
    // Leaving here also keeps the divisor `participants - 1` from being zero.
    if (participants == 1) return {0};
    std::vector<int> values(static_cast<std::size_t>(participants));
    const float stride = span / static_cast<float>(participants - 1);
    for (int i = 0; i < participants; ++i)
        values[static_cast<std::size_t>(participants - 1 - i)] =
            RoundHalfEven((low + stride * static_cast<float>(i)) / step) * static_cast<int>(step);
    return values;
}

}  // namespace

int TrophyAfterPlace(int place, int trophy) {
    const int after = place == 1 ? trophy + 20 : place == 2 ? trophy + 10 : place == 3 ? trophy - 10 : trophy - 20;
    return after < 0 ? 0 : after;
}

int RankOrder(int trophy, const std::vector<ArenaConfigDTO>& arenas) {
    // Scanning from the end makes the highest matching arena win, which relies on the table being
    // in ascending baseTrophy order.
    for (int i = static_cast<int>(arenas.size()) - 1; i >= 0; --i)
        if (arenas[static_cast<std::size_t>(i)].baseTrophy <= trophy) return i + 1;
    return 1;
}

std::vector<int> RankRewards(int maxReward, int participants) {
    return Spread(static_cast<float>(maxReward - 30), 30.0F, 5.0F, participants);
}

std::vector<int> TrophyRewards(int maxTrophy, int participants) {
    // With maxTrophy 20 and four racers the raw values 20, 6.67, −6.67, −20 become 20, 10, −10,
    // −20.
    return Spread(static_cast<float>(-maxTrophy), 2.0F * static_cast<float>(maxTrophy), 10.0F, participants);
}

int RaceGold(int place, int participants, int trophyAfter, bool videoWatched,
             const std::vector<ArenaConfigDTO>& arenas) {
    // These checks keep both lookups in range: RankOrder answers 1 even for an empty table.
    if (arenas.empty() || place < 1 || place > participants) return 0;
    const auto& arena = arenas[static_cast<std::size_t>(RankOrder(trophyAfter, arenas) - 1)];
    if (arena.rewardGolds.empty()) return 0;
    const int gold = RankRewards(arena.rewardGolds.front(), participants)[static_cast<std::size_t>(place - 1)];
    // A first-place gold below 30 makes the last place negative, so it pays 0.
    if (gold <= 0) return 0;
    return videoWatched ? gold * 2 : gold;
}

int CrownsForRace(int place, int participants) {
    if (participants < 2 || place < 1 || place > participants) return 0;
    // With three racers the step is 1.5, so second place gets 2 crowns.
    const float step = static_cast<float>(MAX_CROWNS_PER_RACE) / static_cast<float>(participants - 1);
    // RankRewards-style spread: entry n − 1 − i holds round(i × step); place p is entry p − 1, so i = n − p.
    return RoundHalfEven(static_cast<float>(participants - place) * step);
}

int TournamentReward(int place) {
    static constexpr std::array<int, 10> REWARDS{20000, 10000, 5000, 2500, 2000, 1500, 1250, 1000, 750, 500};
    return place >= 1 && place <= static_cast<int>(REWARDS.size()) ? REWARDS[static_cast<std::size_t>(place - 1)] : 0;
}

}  // namespace zk::rules
