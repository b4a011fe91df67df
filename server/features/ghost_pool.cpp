/*
 * Keeps opponents' ghosts in memory as ready JSON and picks those closest to a trophy total. Put
 * and ReplaceSeeds write the JSON first and then change the pool under the exclusive lock; the
 * lookups take the shared lock and hand out shared pointers, which OpponentsJson joins into an
 * answer. Players' ghosts are held twice over, by level and trophy and in an index by owner, and
 * both must change together with the counters.
 */
#include "server/features/ghost_pool.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "server/features/leaderboard_json.h"

namespace zk::server {

namespace {

PooledGhostRef MakeRef(const Ghost& g, std::string_view recordJson) {
    auto pooled = std::make_shared<PooledGhost>();
    pooled->owner = g.owner;
    pooled->trophy = g.trophy;
    pooled->json = OpponentJson(g, recordJson);
    return pooled;
}

// Subtracts in 64 bits, since two int totals of opposite sign can lie further apart than an int
// holds.
std::int64_t Distance(int trophy, int around) {
    return std::llabs(static_cast<std::int64_t>(trophy) - around);
}

}  // namespace

std::string RecordJson(const std::string& record) {
    std::string out;
    AppendJsonString(out, record);
    return out;
}

std::string OpponentJson(const Ghost& g, std::string_view recordJson) {
    // The keys and their order are OpponentDTO's.
    std::string written = recordJson.empty() ? RecordJson(g.record) : std::string();
    // The view points into `written`, which therefore has to live until the function returns.
    // Empty can stand for "not given" because a JSON string has at least its two quotes.
    if (recordJson.empty()) recordJson = written;
    std::string out;
    out.reserve(recordJson.size() + g.nickname.size() + g.country.size() + 80);
    out += "{\"nickname\":";
    AppendJsonString(out, g.nickname);
    out += ",\"country\":";
    AppendJsonString(out, g.country);
    out += ",\"record\":";
    out += recordJson;
    out += ",\"trophy\":";
    out += std::to_string(g.trophy);
    out += ",\"carId\":";
    out += std::to_string(g.carId);
    out += '}';
    return out;
}

std::string OpponentsJson(const std::string& salt, const std::vector<PooledGhostRef>& opponents) {
    // The keys and their order are FindOpponentResponseDTO's.
    std::size_t size = salt.size() + 64;
    // The extra byte per ghost is for its comma.
    for (const auto& g : opponents) size += g->json.size() + 1;
    std::string body;
    body.reserve(size);
    body += "{\"salt\":";
    AppendJsonString(body, salt);
    body += ",\"success\":true,\"opponents\":[";
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        if (i > 0) body += ',';
        body += opponents[i]->json;
    }
    body += "]}";
    return body;
}

// At least 2, so that a full total still has another player's ghost when one of those kept is the
// caller's own.
GhostPool::GhostPool(std::size_t perTrophy) : _perTrophy(std::max<std::size_t>(perTrophy, 2)) {}

// Call with the exclusive lock held. The index leads straight to the one bucket that holds the
// ghost, whatever its level version.
void GhostPool::RemoveOwner(int levelId, std::int64_t owner) {
    auto level = _owners.find(levelId);
    if (level == _owners.end()) return;
    auto found = level->second.find(owner);
    if (found == level->second.end()) return;
    // Copied, because erasing the entry destroys the original.
    auto where = found->second;
    level->second.erase(found);
    auto& players = _levels[{levelId, where.levelVersion}].players;
    auto bucket = players.find(where.trophy);
    if (bucket == players.end()) return;
    auto& list = bucket->second;
    auto it = std::find_if(list.begin(), list.end(), [owner](const PooledGhostRef& g) { return g->owner == owner; });
    if (it != list.end()) {
        --_stats.playerGhosts;
        _stats.jsonBytes -= (*it)->json.size();
        list.erase(it);
    }
    // Empty buckets are dropped so that searches do not have to walk over them.
    if (list.empty()) players.erase(bucket);
}

void GhostPool::Put(const StoredGhost& stored, std::string_view recordJson) {
    // The JSON is written before the lock: it is most of the work.
    PooledGhostRef ref = MakeRef(stored.ghost, recordJson);
    std::unique_lock lock(_mutex);
    // This reference survives RemoveOwner below, as std::map does not move its elements.
    Level& level = _levels[{stored.levelId, stored.levelVersion}];
    _stats.jsonBytes += ref->json.size();
    // Seeds have no owner entry and no limit per total.
    if (ref->owner == 0) {
        level.seeds[ref->trophy].push_front(std::move(ref));
        ++_stats.seedGhosts;
        return;
    }
    // Must come before `list` is taken: it may erase the very bucket the ghost is going into,
    // which would leave that reference dangling.
    RemoveOwner(stored.levelId, ref->owner);
    auto& list = level.players[ref->trophy];
    auto& owners = _owners[stored.levelId];
    owners[ref->owner] = Where{stored.levelVersion, ref->trophy};
    list.push_front(std::move(ref));
    ++_stats.playerGhosts;
    // With a limit of 2, adding C to [B, A] gives [C, B, A] and A leaves. One removal is enough,
    // since one ghost was added.
    if (list.size() > _perTrophy) {
        // The oldest at this total leaves the pool (it stays in the store).
        owners.erase(list.back()->owner);
        _stats.jsonBytes -= list.back()->json.size();
        --_stats.playerGhosts;
        list.pop_back();
    }
}

void GhostPool::ReplaceSeeds(const std::vector<StoredGhost>& seeds) {
    std::vector<std::pair<std::pair<int, int>, PooledGhostRef>> refs;
    refs.reserve(seeds.size());
    for (const auto& seed : seeds)
        refs.emplace_back(std::pair{seed.levelId, seed.levelVersion}, MakeRef(seed.ghost, {}));
    std::unique_lock lock(_mutex);
    // Only the seeds go, with their bytes; players' ghosts and their index stay.
    for (auto& [id, level] : _levels) {
        for (const auto& [trophy, list] : level.seeds)
            for (const auto& g : list) _stats.jsonBytes -= g->json.size();
        level.seeds.clear();
    }
    _stats.seedGhosts = 0;
    for (auto& [id, ref] : refs) {
        // The size is read before the pointer is moved away below.
        _stats.jsonBytes += ref->json.size();
        ++_stats.seedGhosts;
        _levels[id].seeds[ref->trophy].push_front(std::move(ref));
    }
}

// Collects up to `limit` ghosts on each side, which is enough even if the whole answer comes from
// one side. The caller holds the lock.
std::vector<PooledGhostRef> GhostPool::Nearest(const ByTrophy& ghosts, std::int64_t exclude, int low, int high,
                                               int around, std::size_t limit) {
    // The ones at `around` or above, ascending, and those below, descending; then merged by closeness.
    std::vector<PooledGhostRef> up, down;
    for (auto it = ghosts.lower_bound(std::max(low, around));
         it != ghosts.end() && it->first <= high && up.size() < limit; ++it)
        for (const auto& g : it->second) {
            if (up.size() >= limit) break;
            // An `exclude` of 0 leaves nobody out; otherwise seeds, whose owner is 0, would all be
            // skipped.
            if (g->owner != exclude || exclude == 0) up.push_back(g);
        }
    // One past the highest total for the downward walk, in 64 bits because `high` may be the
    // largest int. With `high` 200, an `around` of 300 gives 201 and an `around` of 150 gives 150,
    // which the upward walk already covers.
    int belowEnd = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(high) + 1, around));
    for (auto it = ghosts.lower_bound(belowEnd); it != ghosts.begin() && down.size() < limit;) {
        --it;
        if (it->first < low) break;
        for (const auto& g : it->second) {
            if (down.size() >= limit) break;
            if (g->owner != exclude || exclude == 0) down.push_back(g);
        }
    }
    std::vector<PooledGhostRef> all;
    all.reserve(std::min(limit, up.size() + down.size()));
    std::size_t u = 0, d = 0;
    while (all.size() < limit && (u < up.size() || d < down.size())) {
        // On equal distance the upper one goes first: around 150, a ghost at 160 comes before one
        // at 140.
        bool takeUp =
            d == down.size() || (u < up.size() && Distance(up[u]->trophy, around) <= Distance(down[d]->trophy, around));
        all.push_back(takeUp ? up[u++] : down[d++]);
    }
    return all;
}

std::vector<PooledGhostRef> GhostPool::PlayerGhosts(int levelId, int levelVersion, std::int64_t exclude, int low,
                                                    int high, int around, std::size_t limit) const {
    std::shared_lock lock(_mutex);
    auto level = _levels.find({levelId, levelVersion});
    // An unknown level or an inverted range gives an empty list. Ghosts returned stay valid after
    // the lock is released, even if the pool replaces them.
    if (level == _levels.end() || low > high) return {};
    return Nearest(level->second.players, exclude, low, high, around, limit);
}

std::vector<PooledGhostRef> GhostPool::SeedGhosts(int levelId, int levelVersion, int around, std::size_t limit) const {
    std::shared_lock lock(_mutex);
    auto level = _levels.find({levelId, levelVersion});
    if (level == _levels.end()) return {};
    // The full int range means that seeds are limited by closeness and count alone.
    return Nearest(level->second.seeds, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), around,
                   limit);
}

GhostPool::Stats GhostPool::Count() const {
    // The three counters are copied under the lock, so they belong to the same moment.
    std::shared_lock lock(_mutex);
    return _stats;
}

}  // namespace zk::server
