/*
 * Turns trophy totals into ranks, badges, reward lists and bar fill by reading the arena table on
 * each call, so nothing here goes stale when trophies change. GetRankOrder is the base of the
 * progress methods, and GetRankConfig supplies the two thresholds between which progress is
 * measured. Both reward lists come from Spread, which differs between them only in its range and
 * rounding step.
 */
#include "game/ui/rank_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "game/config/config_controller.h"

namespace zk {

namespace {

// Spreads `participants` values evenly over `span` from `low` (last place) upwards, each rounded to a multiple of
// `step` with halves going to the even multiple, computed in 32-bit floats as the reward tables are.
std::vector<int> Spread(float low, float span, float step, int participants) {
    if (participants <= 0) return {};
    // Returns before the stride is computed, since participants - 1 would be a zero divisor.
    if (participants == 1) return {0};
    std::vector<int> values(static_cast<std::size_t>(participants));
    const float stride = span / static_cast<float>(participants - 1);
    for (int i = 0; i < participants; ++i) {
        // Trophy rewards for a maximum of 30 and 5 participants start at -30 with stride 15, so
        // the quotients are -3, -1.5, 0, 1.5, 3 and round to -3, -2, 0, 2, 3.
        float a = (low + stride * static_cast<float>(i)) / step;
        // nearbyint rounds to even under the default rounding mode.
        int rounded = static_cast<int>(std::nearbyint(a));
        // Values are computed from last place upwards but stored from the back, so first place
        // lands at index 0; the example above becomes [30, 20, 0, -20, -30].
        values[static_cast<std::size_t>(participants - 1 - i)] = rounded * static_cast<int>(step);
    }
    return values;
}

}  // namespace

RankController::RankController(const ConfigController& config, std::function<int()> currentTrophy)
    : _config(config), _currentTrophy(std::move(currentTrophy)) {}

int RankController::GetRankOrder(int trophy) const {
    const auto& arenas = _config.ArenaConfigList();
    // Searching from the top makes the first match the highest arena reached: with thresholds 0,
    // 100 and 300, a total of 150 stops at index 1 and gives rank 2.
    for (int i = static_cast<int>(arenas.size()) - 1; i >= 0; --i) {
        if (arenas[static_cast<std::size_t>(i)].baseTrophy <= trophy) return i + 1;
    }
    return 1;
}

int RankController::GetCurrentRankOrder() const {
    return GetRankOrder(_currentTrophy ? _currentTrophy() : 0);
}

int RankController::GetTotalNumberOfRanks() const {
    return std::max(1, static_cast<int>(_config.ArenaConfigList().size()));
}

Sprite RankController::GetRankBadge(int rankOrder) const {
    if (rankOrder >= 1 && rankOrder <= static_cast<int>(RankSprites.size())) {
        return RankSprites[static_cast<std::size_t>(rankOrder - 1)];
    }
    return Sprite::Circle();
}

ArenaConfigDTO RankController::GetRankConfig(int rankOrder, int participants) const {
    const auto& arenas = _config.ArenaConfigList();
    if (arenas.empty()) {
        log::Error("RankController: the arena table is empty");
        ArenaConfigDTO empty;
        empty.rewardGolds = GetRankRewards(0, participants);
        return empty;
    }
    int last = static_cast<int>(arenas.size());
    if (rankOrder < 1 || rankOrder > last) {
        log::Error("RankController: rank {} is outside the arena table of {}", rankOrder, last);
        rankOrder = std::clamp(rankOrder, 1, last);
    }
    ArenaConfigDTO arena = arenas[static_cast<std::size_t>(rankOrder - 1)];
    // Only the first stored gold value is used; the other places are recomputed for the requested
    // participant count.
    int maxReward = arena.rewardGolds.empty() ? 0 : arena.rewardGolds.front();
    arena.rewardGolds = GetRankRewards(maxReward, participants);
    return arena;
}

std::vector<int> RankController::GetRankRewards(int maxReward, int participants) {
    return Spread(static_cast<float>(maxReward - 30), 30.0f, 5.0f, participants);
}

std::vector<int> RankController::GetTrophyRewards(int maxTrophy, int participants) {
    return Spread(static_cast<float>(-maxTrophy), 2.0f * static_cast<float>(maxTrophy), 10.0f, participants);
}

float RankController::GetTrophyProgressAmount(int trophy) const {
    int rank = GetRankOrder(trophy);
    // Capping at the last rank makes the top rank its own successor. An empty table also ends
    // here, with rank and next both 1, before GetRankConfig could log an error.
    int next = std::min(rank + 1, GetTotalNumberOfRanks());
    if (rank == next) return 1.0f;
    float base = static_cast<float>(GetRankConfig(rank, PROGRESS_PARTICIPANTS).baseTrophy);
    float nextBase = static_cast<float>(GetRankConfig(next, PROGRESS_PARTICIPANTS).baseTrophy);
    // A table whose arenas do not climb, or a total below the first arena, would give a bar outside 0..1.
    if (nextBase <= base) return 1.0f;
    // With thresholds 100 and 300, a total of 150 gives 50 / 200 = 0.25.
    return std::clamp((static_cast<float>(trophy) - base) / (nextBase - base), 0.0f, 1.0f);
}

float RankController::GetCurrentRankProgressAmount() const {
    return GetTrophyProgressAmount(_currentTrophy ? _currentTrophy() : 0);
}

}  // namespace zk
