/*
 * Answers rank questions by passing the configured arena table to the shared rule functions.
 * Methods for the current player ask the trophy callback on each call, so a changed total shows in
 * the next answer. Progress builds on the other methods: the total gives a rank, and the base
 * trophies of that rank and the next give the fraction.
 */
#include "game/profile/rank_controller.h"

#include <algorithm>
#include <utility>

#include "common/rules.h"
#include "engine/core/log.h"
#include "game/config/config_controller.h"

namespace zk {

RankController::RankController(const ConfigController& config, std::function<int()> currentTrophy)
    : _config(config), _currentTrophy(std::move(currentTrophy)) {}

int RankController::GetRankOrder(int trophy) const {
    return rules::RankOrder(trophy, _config.ArenaConfigList());
}

// Without a trophy callback the player counts as having 0 trophies.
int RankController::GetCurrentRankOrder() const {
    return GetRankOrder(_currentTrophy ? _currentTrophy() : 0);
}

int RankController::GetTotalNumberOfRanks() const {
    return std::max(1, static_cast<int>(_config.ArenaConfigList().size()));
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
    // With 13 arenas, rank 0 becomes 1 and rank 14 becomes 13, so the index below stays inside the
    // table.
    if (rankOrder < 1 || rankOrder > last) {
        log::Error("RankController: rank {} is outside the arena table of {}", rankOrder, last);
        rankOrder = std::clamp(rankOrder, 1, last);
    }
    ArenaConfigDTO arena = arenas[static_cast<std::size_t>(rankOrder - 1)];
    int maxReward = arena.rewardGolds.empty() ? 0 : arena.rewardGolds.front();
    arena.rewardGolds = GetRankRewards(maxReward, participants);
    return arena;
}

int RankController::GetCurrentRaceGold(int place, int participants, bool videoWatched) const {
    return rules::RaceGold(place, participants, _currentTrophy ? _currentTrophy() : 0, videoWatched,
                           _config.ArenaConfigList());
}

std::vector<int> RankController::GetRankRewards(int maxReward, int participants) {
    return rules::RankRewards(maxReward, participants);
}

std::vector<int> RankController::GetTrophyRewards(int maxTrophy, int participants) {
    return rules::TrophyRewards(maxTrophy, participants);
}

float RankController::GetTrophyProgressAmount(int trophy) const {
    int rank = GetRankOrder(trophy);
    // In the top rank, rank + 1 is cut back to rank itself, which the next line reports as full.
    int next = std::min(rank + 1, GetTotalNumberOfRanks());
    if (rank == next) return 1.0f;
    // The participant count shapes only rewardGolds, so it has no effect on the bases read here.
    float base = static_cast<float>(GetRankConfig(rank, PROGRESS_PARTICIPANTS).baseTrophy);
    float nextBase = static_cast<float>(GetRankConfig(next, PROGRESS_PARTICIPANTS).baseTrophy);
    // A table whose arenas do not climb, or a total below the first arena, would give a bar outside 0..1.
    if (nextBase <= base) return 1.0f;
    // With bases 200 and 300, 250 trophies give 50 / 100 = 0.5.
    return std::clamp((static_cast<float>(trophy) - base) / (nextBase - base), 0.0f, 1.0f);
}

float RankController::GetCurrentRankProgressAmount() const {
    return GetTrophyProgressAmount(_currentTrophy ? _currentTrophy() : 0);
}

}  // namespace zk
