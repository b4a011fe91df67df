#pragma once
// Answers every rank question from the arena table of the configuration and the player's trophy total:
// the rank of a trophy total, progress towards the next rank, the badge, the gold each finishing position
// pays in an arena and the trophies each position shows on the end-of-race page. The rules themselves are
// common/rules.h (the server pays by them); this applies them to the configured table.
//
// Ranks are 1-based: rank r is the r-th arena of the table (13 by default). Holds no state of its own; no
// call changes the arena table. Main thread only; one of the hub's controllers. The badge pictures are
// drawing: RankBadges (game/ui/present).

#include <functional>
#include <vector>

#include "common/wire/config_dto.h"

namespace zk {

class ConfigController;

class RankController {
  public:
    // The participant count the progress bar reads arena records with.
    static constexpr int PROGRESS_PARTICIPANTS = 4;

    // `config` must outlive the controller; `currentTrophy` reads the player's trophy total (the hub wires
    // it to UserController::GetUserTrophy).
    RankController(const ConfigController& config, std::function<int()> currentTrophy);

    // rules::RankOrder in the configured table.
    int GetRankOrder(int trophy) const;
    int GetCurrentRankOrder() const;
    // The arena table's length (at least 1, so callers may always show rank 1).
    int GetTotalNumberOfRanks() const;

    // A copy of the arena record of `rankOrder` whose rewardGolds are GetRankRewards(its stored first-place
    // gold, participants); the configuration keeps its own record. A rank outside the table reads the
    // nearest arena (logged); an empty table gives a default record.
    ArenaConfigDTO GetRankConfig(int rankOrder, int participants) const;

    // rules::RaceGold in the configured table at the player's trophy total (the total after the race).
    int GetCurrentRaceGold(int place, int participants, bool videoWatched) const;

    // rules::RankRewards and rules::TrophyRewards.
    static std::vector<int> GetRankRewards(int maxReward, int participants);
    static std::vector<int> GetTrophyRewards(int maxTrophy, int participants);

    // Progress within the rank of `trophy`, 0 to 1; 1 in the top rank.
    float GetTrophyProgressAmount(int trophy) const;
    float GetCurrentRankProgressAmount() const;

  private:
    const ConfigController& _config;
    std::function<int()> _currentTrophy;
};

}  // namespace zk
