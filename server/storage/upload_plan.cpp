/*
 * Works out what an upload of results does to a player without touching the database. Results
 * already in the history are skipped; the rest are applied in order, each starting from the
 * trophies, crown level and gold the one before left. The race start taken along the way is
 * recorded in the caller's claim, which must be passed again if the transaction is rerun and
 * settled once its outcome is known.
 */
#include "server/storage/upload_plan.h"

#include <algorithm>

#include "common/rules.h"
#include "server/storage/economy_store.h"

namespace zk::server {

void RaceStartClaim::Settle(RaceStarts& starts, std::int64_t key, bool applied) {
    if (took && !applied) starts.GiveBack(key);
}

UploadPlan PlanUpload(std::int64_t key, const PlayerBeforeUpload& player, const std::vector<ResultToApply>& results,
                      const ResultEffectFn& effect, int remembered, RaceStarts& starts, RaceStartClaim& claim) {
    UploadPlan plan;
    PlayerTotals& totals = plan.totals;
    totals.trophy = player.trophy;
    totals.gold = static_cast<int>(player.gold);
    totals.crownLevel = player.crownLevel;
    std::vector<std::uint64_t> digests;
    std::vector<bool> forfeits, identified;
    for (const auto& item : results) {
        digests.push_back(item.digest);
        identified.push_back(!item.result.resultId.empty());
        // A forfeit with an id needs no race start to be told from the one before.
        forfeits.push_back(IsForfeit(item.result) && !identified.back());
    }
    // Whether a race start is there is asked only when it could matter.
    auto recognition = RecogniseApplied(player.history, digests, forfeits, true);
    if (recognition.usesRaceStart) {
        // On a rerun the earlier answer stands, so one upload does not take a second start.
        if (!claim.asked) claim.took = starts.Take(key);
        claim.asked = true;
        // The first pass assumed a race start; without one, recognition is repeated on that basis.
        if (!claim.took) recognition = RecogniseApplied(player.history, digests, forfeits, false);
    }
    const std::vector<bool> appliedBefore = AppliedBefore(player.history, digests, identified, recognition);
    // Also true for an empty upload. History and maxTrophy are still unset in this plan, so they
    // must not be stored.
    if (std::all_of(appliedBefore.begin(), appliedBefore.end(), [](bool before) { return before; }))
        return plan;                                  // nothing new: the totals as they are
    if (!claim.took) claim.took = starts.UseUp(key);  // any applied upload uses it up
    claim.asked = true;

    std::int64_t gold = player.gold;
    plan.maxTrophy = player.maxTrophy;
    plan.history = player.history;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (appliedBefore[i]) continue;
        const auto& item = results[i];
        const auto& r = item.result;
        AppliedResult applied{&item, totals.trophy, effect(r, totals.trophy), gold, item.ghostVerdict == "ok"};
        totals.trophy = applied.effect.trophyAfter;
        plan.maxTrophy = std::max(plan.maxTrophy, totals.trophy);
        totals.crownLevel = std::min(rules::MAX_CROWN_LEVEL, totals.crownLevel + applied.effect.crowns);
        // Summed in 64 bits before the cap: 1,999,999,990 plus 50 gives 2,000,000,000.
        if (applied.effect.gold > 0) gold = std::min<std::int64_t>(gold + applied.effect.gold, MAX_GOLD);
        applied.goldAfter = gold;
        if (applied.storesGhost)
            totals.ghosts.push_back(
                StoredGhost{r.level.id, r.level.version,
                            Ghost{player.nickname, player.country, r.record, applied.trophyBefore, r.carId, key}});
        else if (item.ghostVerdict == GHOST_AWAITS_RESIMULATION)
            totals.toCheck.push_back(RunToCheck{
                StoredGhost{r.level.id, r.level.version,
                            Ghost{player.nickname, player.country, r.record, applied.trophyBefore, r.carId, key}},
                r.time, r.order});
        plan.history.push_back(item.digest);
        // Holds a pointer into results, which must outlive the plan.
        plan.applied.push_back(applied);
        ++totals.applied;
    }
    totals.gold = static_cast<int>(gold);
    // Drops the oldest digests: 5 with remembered 3 loses the first 2. A negative number counts as
    // 0.
    auto keep = static_cast<std::size_t>(std::max(remembered, 0));
    if (plan.history.size() > keep)
        plan.history.erase(plan.history.begin(), plan.history.end() - static_cast<std::ptrdiff_t>(keep));
    return plan;
}

}  // namespace zk::server
