#pragma once
// Match results and ghosts. Thread-safe; DbError on storage failure.

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/wire/match_dto.h"
#include "server/core/result_history.h"
#include "server/storage/misc_store.h"

namespace zk::server {

// The verdict of a plausible run that becomes a ghost only once its re-simulation passes (RunChecks).
inline constexpr const char* GHOST_AWAITS_RESIMULATION = "awaiting re-simulation";

struct ResultToApply {
    // Identifies the result's content, to recognise it when it is uploaded again (see ResultDigest).
    std::uint64_t digest = 0;
    MatchResultDTO result;
    // "ok" when the run may become a ghost, GHOST_AWAITS_RESIMULATION when it may after its re-simulation,
    // otherwise why not.
    std::string ghostVerdict;
};

struct ResultEffect {
    int trophyAfter = 0;
    int gold = 0;
    int crowns = 0;
};

struct Ghost {
    std::string nickname;
    std::string country;
    std::string record;
    int trophy = 0;
    int carId = 0;
    std::int64_t owner = 0;  // 0 for a seed ghost
};

// A ghost with the level it races on.
struct StoredGhost {
    int levelId = 0;
    int levelVersion = 0;
    Ghost ghost;
    std::string seedKey = {};  // a seed ghost's key (see SeedGhost); empty for a player's
};

// An applied result whose run awaits its re-simulation: the ghost it becomes if it passes, and the result's
// reported time (hundredths) and place, which a failed run has flagged for review.
struct RunToCheck {
    StoredGhost ghost;
    int raceTime = 0;
    int place = 0;
};

// A stored ghost without its texts: where it stands in the choice (level, version, trophy total) and its
// unique key (a player's ghost by owner and level id, a seed by its key).
struct GhostKey {
    int levelId = 0;
    int levelVersion = 0;
    int trophy = 0;
    std::int64_t owner = 0;    // 0 for a seed ghost
    std::string seedKey = {};  // a seed ghost's key; empty for a player's
};

struct PlayerTotals {
    int trophy = 0;
    int gold = 0;
    int crownLevel = 0;
    int applied = 0;  // results applied by this call (the rest were recognised as applied before)
    // The runs this call stored as the player's ghosts, in order, as stored (for in-memory mirrors).
    std::vector<StoredGhost> ghosts;
    // The runs this call applied with the verdict GHOST_AWAITS_RESIMULATION, in order.
    std::vector<RunToCheck> toCheck;
};

struct SeedGhost {
    std::string seedKey;  // unique per seed file, so seeding twice adds nothing twice
    int levelId = 0;
    int levelVersion = 0;
    int trophy = 0;
    std::string nickname;
    std::string country;
    int carId = 0;
    std::string record;
};

using ResultEffectFn = std::function<ResultEffect(const MatchResultDTO&, int trophy)>;
// Told the totals once the upload is committed, or the error that stopped it (then the totals are empty).
using TotalsDone = std::function<void(PlayerTotals totals, std::exception_ptr error)>;

class MatchStore {
  public:
    virtual ~MatchStore() = default;
    // Applies, in order, the results not applied before (see RecogniseApplied), in one transaction:
    // trophies, race gold (with a ledger row), crowns (to the crown level, at most 10, and to the running
    // tournament the player joined), the stored result, and the run as the player's ghost for the level
    // when its verdict is "ok". `effect` computes one result's consequences from the trophy total before it.
    // `remembered`: how many applied digests are kept per player. `starts`: the players' race starts (an
    // applied upload uses the player's up). `afterCommit` sees the totals once committed, before any later
    // change of the same player; then `done` gets them, exactly once. Where that happens depends on the
    // store (see ApplyResultsWaits): either before this returns, on the caller's thread, or later on the
    // database's writer thread, where `done` must only hand the totals on (later writes wait for it).
    // `salt`: the request's salt, taken in the same transaction when anything is new; when it was taken
    // before, nothing changes and `done` gets SaltTaken.
    virtual void ApplyResults(std::int64_t key, std::shared_ptr<const std::vector<ResultToApply>> results,
                              ResultEffectFn effect, int remembered, std::int64_t now, SaltClaim salt,
                              RaceStarts& starts, std::function<void(const PlayerTotals&)> afterCommit,
                              TotalsDone done) = 0;
    // True when ApplyResults does the work, waiting for the database, before it returns; false when it only
    // queues it (so a thread that must never wait may call it).
    virtual bool ApplyResultsWaits() const = 0;
    // Returns when every upload queued before has been told its outcome (nothing to wait for when none is
    // queued).
    virtual void FinishQueued() {}
    // Up to `limit` ghosts of players other than `exclude` on the level, with trophies in [low, high], one
    // per player, those nearest `around` first.
    virtual std::vector<Ghost> PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low, int high,
                                            int around, int limit) = 0;
    // Up to `limit` seed ghosts of the level, nearest `around` first.
    virtual std::vector<Ghost> SeedGhosts(int levelId, int levelVersion, int around, int limit) = 0;
    // Adds a seed ghost unless its key is stored already; true when added.
    virtual bool AddSeedGhost(const SeedGhost& ghost, std::int64_t now) = 0;
    // A run that passed its re-simulation becomes the player's ghost on its level (replacing the one before).
    virtual void StoreCheckedGhost(const StoredGhost& ghost, std::int64_t now) = 0;
    // A run that failed its re-simulation: the verdict of its result (the player's latest of that level,
    // time and place still awaiting re-simulation) becomes `verdict`, which flags it for review.
    virtual void FlagForReview(const RunToCheck& run, const std::string& verdict) = 0;
    virtual int CountGhosts(bool seeds) = 0;
    // Ghosts by their unique keys, one indexed read each, in one call: for each key the player `owner`'s ghost
    // on `levelId` (whatever its version), or, when `owner` is 0, the seed ghost stored under `seedKey` (the
    // keys' versions and trophies are not looked at). In the order of `keys`; nullopt where there is none.
    virtual std::vector<std::optional<StoredGhost>> FindGhosts(const std::vector<GhostKey>& keys) = 0;
    // FindGhosts for one key.
    std::optional<StoredGhost> FindGhost(std::int64_t owner, int levelId, const std::string& seedKey) {
        auto found = FindGhosts({GhostKey{levelId, 0, 0, owner, seedKey}});
        return found.empty() ? std::nullopt : std::move(found.front());
    }
    // Every seed ghost, and of the players' ghosts the `perTrophy` stored last on each level, level version
    // and trophy total (none when 0); oldest first. Seeds come with their keys.
    virtual void ForEachGhost(int perTrophy, const std::function<void(const StoredGhost&)>& fn) = 0;
    // The ghosts of ForEachGhost, in the same order, without their texts: what an in-memory choice needs at
    // start, without reading the records (~10 KB each); their texts are read by key (FindGhosts).
    virtual void ForEachGhostKey(int perTrophy, const std::function<void(const GhostKey&)>& fn) = 0;
};

// ApplyResults for a caller that may wait (tools, tests, benchmarks): the totals once committed, or the
// store's error thrown.
inline PlayerTotals ApplyResultsAndWait(MatchStore& store, std::int64_t key, std::vector<ResultToApply> results,
                                        ResultEffectFn effect, int remembered, std::int64_t now, RaceStarts& starts,
                                        std::function<void(const PlayerTotals&)> afterCommit = {},
                                        SaltClaim salt = {}) {
    // Shared with `done`, which may still be inside set_value when the waiter wakes and returns.
    auto outcome = std::make_shared<std::promise<PlayerTotals>>();
    auto future = outcome->get_future();
    store.ApplyResults(key, std::make_shared<const std::vector<ResultToApply>>(std::move(results)), std::move(effect),
                       remembered, now, salt, starts, std::move(afterCommit),
                       [outcome](PlayerTotals totals, std::exception_ptr error) {
                           if (error)
                               outcome->set_exception(error);
                           else
                               outcome->set_value(std::move(totals));
                       });
    return future.get();
}

}  // namespace zk::server
