#pragma once
// What an upload of match results changes, decided once for every backend: which of its results are new
// (see RecogniseApplied and RaceStarts), each new one's consequences in order, and the player's row after.
// A store reads the player's row, plans, writes the planned rows with its own statements, and keeps the
// race start as the plan says (see RaceStartClaim).

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/match_store.h"

namespace zk::server {

// The player's row as read inside the upload's transaction.
struct PlayerBeforeUpload {
    int trophy = 0;
    std::int64_t gold = 0;
    int crownLevel = 0;
    int maxTrophy = 0;
    std::string nickname;
    std::string country;
    std::vector<std::uint64_t> history;  // the digests applied last, oldest first
};

// One new result and what it does.
struct AppliedResult {
    const ResultToApply* item = nullptr;
    int trophyBefore = 0;
    ResultEffect effect;
    std::int64_t goldAfter = 0;  // the balance after its race gold
    bool storesGhost = false;    // its run becomes the player's ghost on the level
};

// The player's race start as one upload uses it, kept across runs of its transaction (a store may run one
// again after a lost race): taken at most once, and given back by Settle when the upload ends unapplied.
struct RaceStartClaim {
    bool took = false;
    bool asked = false;
    // After the upload's outcome: gives the start back unless the upload was applied.
    void Settle(RaceStarts& starts, std::int64_t key, bool applied);
};

struct UploadPlan {
    std::vector<AppliedResult> applied;  // empty when every result was applied before: nothing changes
    int maxTrophy = 0;
    std::vector<std::uint64_t> history;  // to store: trimmed to the remembered number
    // The totals to answer: trophy, gold, crown level, the number applied and the ghosts stored.
    PlayerTotals totals;
};

// `remembered`: how many applied digests the player's row keeps.
UploadPlan PlanUpload(std::int64_t key, const PlayerBeforeUpload& player, const std::vector<ResultToApply>& results,
                      const ResultEffectFn& effect, int remembered, RaceStarts& starts, RaceStartClaim& claim);

}  // namespace zk::server
