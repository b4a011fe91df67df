/*
 * Holds ghosts by level, version and trophy total, picks opponents near a given total, and caches
 * ghosts' JSON text within a byte budget. Opponents chooses through Nearest, Texts fetches the
 * text of the chosen ones, reading the store where none is cached, and OpponentsJson writes the
 * answer. _mutex guards where ghosts stand; _cacheMutex guards their texts, the two recency lists,
 * the byte count and the _replaced marks. Where both are held, _mutex is taken first. The recency
 * lists hold plain pointers, so a ghost's text is forgotten before the ghost leaves the pool.
 */
#include "server/mirror/ghost_pool.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/log.h"

#include "server/protocol/leaderboard_json.h"

namespace zk::server {

namespace {

std::int64_t Distance(int trophy, int around) {
    return std::llabs(static_cast<std::int64_t>(trophy) - around);
}

}  // namespace

std::string RecordJson(const std::string& record) {
    std::string out;
    AppendJsonString(out, record);
    return out;
}

// A non-empty `recordJson` must be the record already written as a JSON string, since it goes into
// the output unchanged; when it is empty the record is written here.
std::string OpponentJson(const Ghost& g, std::string_view recordJson) {
    // The keys and their order are OpponentDTO's.
    std::string written = recordJson.empty() ? RecordJson(g.record) : std::string();
    // `written` is declared outside the condition because the view points into it until the end.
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

// Every entry must be non-null. Texts can leave null ones, which the caller has to drop first.
std::string OpponentsJson(const std::string& salt, const std::vector<GhostText>& opponents) {
    // The keys and their order are FindOpponentResponseDTO's.
    std::size_t size = salt.size() + 64;
    for (const auto& text : opponents) size += text->size() + 1;
    std::string body;
    body.reserve(size);
    body += "{\"salt\":";
    AppendJsonString(body, salt);
    body += ",\"success\":true,\"opponents\":[";
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        if (i > 0) body += ',';
        body += *opponents[i];
    }
    body += "]}";
    return body;
}

// At least 2 for each total: with 0, PlaceLocked would drop the very ghost it had just put in.
GhostPool::GhostPool(std::size_t perTrophy, std::size_t budgetBytes)
    : _perTrophy(std::max<std::size_t>(perTrophy, 2)), _budget(budgetBytes) {}

GhostPool::Ref GhostPool::MakeRef(const GhostKey& key) {
    auto ref = std::make_shared<PooledGhost>();
    ref->owner = key.owner;
    ref->trophy = key.trophy;
    ref->levelId = key.levelId;
    ref->levelVersion = key.levelVersion;
    // Seeds all have owner 0, so the seed key is what tells them apart; for a player's ghost it is
    // not copied.
    if (ref->owner == 0) ref->seedKey = key.seedKey;
    return ref;
}

GhostKey GhostPool::KeyOf(const StoredGhost& stored) {
    return GhostKey{stored.levelId, stored.levelVersion, stored.ghost.trophy, stored.ghost.owner, stored.seedKey};
}

// Needs _cacheMutex held. A replaced ghost is turned away because only its borrowers keep it
// alive, and the list's pointer to it would outlast them. A text larger than the whole budget
// would push every other text out and still not fit.
void GhostPool::CacheLocked(const PooledGhost& ghost, GhostText text) {
    if (ghost._replaced || ghost._text || text->size() > _budget) return;
    auto& list = ghost.owner == 0 ? _seedTexts : _playerTexts;
    _cachedBytes += text->size();
    ghost._text = std::move(text);
    list.push_front(&ghost);
    ghost._lru = list.begin();
    // This can remove the text just added: with a budget of 100, seed texts of 80 and a first
    // player text of 30, the sum is 110 and the player text leaves at once.
    EvictLocked();
}

void GhostPool::ForgetLocked(const PooledGhost& ghost) {
    if (!ghost._text) return;
    _cachedBytes -= ghost._text->size();
    (ghost.owner == 0 ? _seedTexts : _playerTexts).erase(ghost._lru);
    ghost._text.reset();
}

void GhostPool::EvictLocked() {
    // Players' texts go first: seeds fill in where players cannot, so they stay while they fit.
    while (_cachedBytes > _budget) {
        auto& list = _playerTexts.empty() ? _seedTexts : _playerTexts;
        if (list.empty()) break;
        ForgetLocked(*list.back());
    }
}

// Takes the owner's ghost out of the pool whatever version of the level it was driven on, finding
// it through _owners. The caller holds _mutex exclusively but not _cacheMutex, which is locked
// here.
void GhostPool::RemoveOwner(int levelId, std::int64_t owner) {
    auto level = _owners.find(levelId);
    if (level == _owners.end()) return;
    auto found = level->second.find(owner);
    if (found == level->second.end()) return;
    auto where = found->second;
    level->second.erase(found);
    auto& players = _levels[{levelId, where.levelVersion}].players;
    auto bucket = players.find(where.trophy);
    if (bucket == players.end()) return;
    auto& list = bucket->second;
    auto it = std::find_if(list.begin(), list.end(), [owner](const Ref& g) { return g->owner == owner; });
    if (it != list.end()) {
        --_playerGhosts;
        std::lock_guard cache(_cacheMutex);
        (*it)->_replaced = true;
        ForgetLocked(**it);
        list.erase(it);
    }
    if (list.empty()) players.erase(bucket);
}

void GhostPool::Put(const StoredGhost& stored, std::string_view recordJson) {
    // The JSON is written before the lock: it is most of the work.
    auto text = std::make_shared<const std::string>(OpponentJson(stored.ghost, recordJson));
    Ref ref = MakeRef(KeyOf(stored));
    std::unique_lock lock(_mutex);
    PlaceLocked(ref);
    // Locked only now because PlaceLocked takes this mutex itself.
    std::lock_guard cache(_cacheMutex);
    CacheLocked(*ref, std::move(text));
}

// Places a ghost without text; Texts reads it from the store once it is chosen.
void GhostPool::PutKey(const GhostKey& key) {
    Ref ref = MakeRef(key);
    std::unique_lock lock(_mutex);
    PlaceLocked(ref);
}

void GhostPool::PlaceLocked(const Ref& ref) {
    Level& level = _levels[{ref->levelId, ref->levelVersion}];
    // Seeds are neither listed in _owners nor limited in number.
    if (ref->owner == 0) {
        level.seeds[ref->trophy].push_front(ref);
        ++_seedGhosts;
        return;
    }
    RemoveOwner(ref->levelId, ref->owner);
    // Looked up after RemoveOwner, which erases a bucket it empties: for a player whose new ghost
    // has the same total, a reference taken earlier would dangle.
    auto& list = level.players[ref->trophy];
    auto& owners = _owners[ref->levelId];
    owners[ref->owner] = Where{ref->levelVersion, ref->trophy};
    list.push_front(ref);
    ++_playerGhosts;
    // With a limit of 2, a third ghost at 500 trophies goes in at the front and the first of the
    // three leaves from the back.
    if (list.size() > _perTrophy) {
        // The oldest at this total leaves the pool (it stays in the store).
        const Ref& oldest = list.back();
        owners.erase(oldest->owner);
        {
            std::lock_guard cache(_cacheMutex);
            oldest->_replaced = true;
            ForgetLocked(*oldest);
        }
        --_playerGhosts;
        list.pop_back();
    }
}

// Needs _mutex, shared or exclusive. For a player, _owners tells whether the ghost still stands at
// this version and trophy before any bucket is searched.
const PooledGhost* GhostPool::FindLocked(const GhostKey& key) const {
    auto level = _levels.find({key.levelId, key.levelVersion});
    if (level == _levels.end()) return nullptr;
    if (key.owner != 0) {
        auto owners = _owners.find(key.levelId);
        if (owners == _owners.end()) return nullptr;
        auto where = owners->second.find(key.owner);
        if (where == owners->second.end() || where->second.levelVersion != key.levelVersion ||
            where->second.trophy != key.trophy)
            return nullptr;
    }
    const ByTrophy& ghosts = key.owner == 0 ? level->second.seeds : level->second.players;
    auto bucket = ghosts.find(key.trophy);
    if (bucket == ghosts.end()) return nullptr;
    for (const auto& g : bucket->second)
        if (g->owner == key.owner && (key.owner != 0 || g->seedKey == key.seedKey)) return g.get();
    return nullptr;
}

// Caches a text only where there is free room and never evicts another. False means this text did
// not fit; true also covers a ghost that was skipped.
bool GhostPool::Warm(const StoredGhost& stored) {
    auto text = std::make_shared<const std::string>(OpponentJson(stored.ghost));
    std::shared_lock lock(_mutex);
    const PooledGhost* ghost = FindLocked(KeyOf(stored));
    std::lock_guard cache(_cacheMutex);
    if (_cachedBytes + text->size() > _budget) return false;
    // Not the pool's ghost (any more): nothing to cache, but room is left for the next.
    if (!ghost || ghost->_replaced || ghost->_text) return true;
    // Behind every text cached: warmed texts were used by no one yet, so they are the first to leave.
    auto& list = ghost->owner == 0 ? _seedTexts : _playerTexts;
    _cachedBytes += text->size();
    ghost->_text = std::move(text);
    list.push_back(ghost);
    ghost->_lru = std::prev(list.end());
    return true;
}

void GhostPool::ReplaceSeeds(const std::vector<StoredGhost>& seeds) {
    // The new texts are written before any lock is taken. After that both locks are held to the
    // end, so no reader meets the pool between the old seeds and the new.
    std::vector<std::pair<Ref, GhostText>> made;
    made.reserve(seeds.size());
    for (const auto& seed : seeds)
        made.emplace_back(MakeRef(KeyOf(seed)), std::make_shared<const std::string>(OpponentJson(seed.ghost)));
    std::unique_lock lock(_mutex);
    std::lock_guard cache(_cacheMutex);
    for (auto& [id, level] : _levels) {
        for (const auto& [trophy, list] : level.seeds)
            for (const auto& g : list) {
                g->_replaced = true;
                ForgetLocked(*g);
            }
        level.seeds.clear();
    }
    _seedGhosts = 0;
    for (auto& [ref, text] : made) {
        ++_seedGhosts;
        _levels[{ref->levelId, ref->levelVersion}].seeds[ref->trophy].push_front(ref);
        CacheLocked(*ref, std::move(text));
    }
}

// Each side gathers up to `limit`, since the nearest ghosts may all lie on one side. The caller
// holds _mutex; the returned references keep the ghosts alive after it is released. An `exclude`
// of 0 leaves nobody out, as 0 is the owner of every seed.
std::vector<PooledGhostRef> GhostPool::Nearest(const ByTrophy& ghosts, std::int64_t exclude, int low, int high,
                                               int around, std::size_t limit) {
    // The ones at `around` or above, ascending, and those below, descending; then merged by closeness.
    std::vector<PooledGhostRef> up, down;
    for (auto it = ghosts.lower_bound(std::max(low, around));
         it != ghosts.end() && it->first <= high && up.size() < limit; ++it)
        for (const auto& g : it->second) {
            if (up.size() >= limit) break;
            if (g->owner != exclude || exclude == 0) up.push_back(g);
        }
    // The lower side ends just under `around`, or at `high` when `around` lies above it: with high
    // 1100 and around 1200 this is 1101, so 1100 is still included. The sum is made in 64 bits
    // because high + 1 can overflow an int.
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
        // Ties go to the upper side. Around 1000, with 1010 and 1040 above and 990 and 980 below,
        // the order is 1010, 990, 980, 1040.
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
    if (level == _levels.end() || low > high) return {};
    return Nearest(level->second.players, exclude, low, high, around, limit);
}

std::vector<PooledGhostRef> GhostPool::SeedGhosts(int levelId, int levelVersion, int around, std::size_t limit) const {
    std::shared_lock lock(_mutex);
    auto level = _levels.find({levelId, levelVersion});
    if (level == _levels.end()) return {};
    return Nearest(level->second.seeds, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), around,
                   limit);
}

std::vector<PooledGhostRef> GhostPool::Opponents(int levelId, int levelVersion, std::int64_t exclude, int around,
                                                 std::size_t need, int initialBand, int maxBand,
                                                 std::mt19937& random) const {
    if (need == 0) return {};
    // The nearest candidates of each kind, nearest first: players' within maxBand, seeds' at any distance (so
    // that a new server always has opponents).
    const auto low =
        static_cast<int>(std::max<std::int64_t>(std::int64_t{around} - maxBand, std::numeric_limits<int>::min()));
    const auto high =
        static_cast<int>(std::min<std::int64_t>(std::int64_t{around} + maxBand, std::numeric_limits<int>::max()));
    // Asking for twice `need` leaves the shuffle below a choice. The two calls lock separately, so
    // the pool may change between them.
    auto players = PlayerGhosts(levelId, levelVersion, exclude, low, high, around, need * 2);
    auto seeds = SeedGhosts(levelId, levelVersion, around, need * 2);
    // The band: initialBand while it holds enough ghosts of either kind; on a thin pool only as wide as the
    // need-th nearest ghost plus initialBand, so a far ghost is met only when no nearer one is left.
    std::vector<std::int64_t> distances;
    distances.reserve(players.size() + seeds.size());
    for (const auto& g : players) distances.push_back(Distance(g->trophy, around));
    for (const auto& g : seeds) distances.push_back(Distance(g->trophy, around));
    std::int64_t band = initialBand;
    if (distances.size() >= need) {
        std::nth_element(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(need - 1), distances.end());
        // With need 3, initialBand 100 and distances 10, 30, 250 and 400, the third nearest is
        // 250, so the band is 350 and the ghost at 400 is left out.
        band = std::max<std::int64_t>(band, distances[need - 1] + initialBand);
    } else {
        // Too few candidates: all of them count as in the band, and the answer holds fewer than
        // `need`.
        band = std::numeric_limits<std::int64_t>::max();
    }
    // Within the band, players' runs first and seeds after, each kind in random order.
    std::vector<PooledGhostRef> chosen;
    for (auto* kind : {&players, &seeds}) {
        // partition_point needs each list still sorted by distance, as Nearest returned it;
        // nth_element reordered only the separate distances.
        auto inBand = std::partition_point(
            kind->begin(), kind->end(), [&](const PooledGhostRef& g) { return Distance(g->trophy, around) <= band; });
        std::shuffle(kind->begin(), inBand, random);
        for (auto it = kind->begin(); it != inBand && chosen.size() < need; ++it) chosen.push_back(*it);
    }
    return chosen;
}

// Gives one text for each chosen ghost, in the same order. An entry stays null when there is no
// reader, the read fails or the stored row no longer matches. Cached texts are collected under
// _cacheMutex, but the store is read with it released, so a slow read does not block other users
// of the cache.
std::vector<GhostText> GhostPool::Texts(const std::vector<PooledGhostRef>& chosen) {
    std::vector<GhostText> texts(chosen.size());
    std::vector<std::size_t> missing;
    {
        std::lock_guard cache(_cacheMutex);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const PooledGhost& g = *chosen[i];
            if (!g._text) {
                missing.push_back(i);
                continue;
            }
            texts[i] = g._text;
            auto& list = g.owner == 0 ? _seedTexts : _playerTexts;
            // Marks the text as most recently used; splice keeps g._lru valid.
            list.splice(list.begin(), list, g._lru);
        }
    }
    _hits += chosen.size() - missing.size();
    _misses += missing.size();
    for (std::size_t i : missing) {
        const PooledGhost& g = *chosen[i];
        // A ghost chosen twice in one answer (a short level repeats them) is read once.
        for (std::size_t j : missing) {
            if (j >= i) break;
            if (chosen[j] == chosen[i]) texts[i] = texts[j];
        }
        if (texts[i] || !_reader) continue;
        std::optional<StoredGhost> stored;
        try {
            stored = _reader(g);
        } catch (const std::exception& e) {
            log::Warning("ghost read failed owner={} level={} error=\"{}\"", g.owner, g.levelId, e.what());
            continue;
        }
        // The store's row may have moved on since the choice (its replacement's Put is on its way): a run of
        // another level version is not this answer's, a newer one of the same version is served but not kept.
        if (!stored || stored->levelVersion != g.levelVersion || stored->ghost.owner != g.owner) continue;
        auto text = std::make_shared<const std::string>(OpponentJson(stored->ghost));
        texts[i] = text;
        // The pooled ghost is still filed under its old total, so the newer text goes into this
        // answer only.
        if (stored->ghost.trophy != g.trophy) continue;
        std::lock_guard cache(_cacheMutex);
        // CacheLocked checks the ghost again, as another thread may have replaced it or cached its
        // text during the read.
        CacheLocked(g, std::move(text));
    }
    return texts;
}

GhostPool::Stats GhostPool::Count() const {
    std::shared_lock lock(_mutex);
    // With both locks held, the ghost counts and the cached bytes belong to the same moment; the
    // hit and miss counters are raised outside the locks and may be slightly ahead or behind.
    std::lock_guard cache(_cacheMutex);
    Stats stats;
    stats.playerGhosts = _playerGhosts;
    stats.seedGhosts = _seedGhosts;
    stats.cachedTexts = _playerTexts.size() + _seedTexts.size();
    stats.jsonBytes = _cachedBytes;
    stats.hits = _hits.load();
    stats.misses = _misses.load();
    return stats;
}

// Writes the Prometheus text format, with one HELP and one TYPE line ahead of each metric's
// samples. Doubled braces in the format strings print as single ones.
std::string GhostPool::MetricsText() const {
    auto s = Count();
    std::string out;
    auto metric = [&out](const char* name, const char* type, const char* help) {
        out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
    };
    metric("zipkart_ghost_pool_ghosts", "gauge", "Ghosts find-opponent chooses from, by kind.");
    out += fmt::format("zipkart_ghost_pool_ghosts{{kind=\"player\"}} {}\n", s.playerGhosts);
    out += fmt::format("zipkart_ghost_pool_ghosts{{kind=\"seed\"}} {}\n", s.seedGhosts);
    auto single = [&](const char* name, const char* type, const char* help, std::uint64_t value) {
        metric(name, type, help);
        out += fmt::format("{} {}\n", name, value);
    };
    single("zipkart_ghost_pool_bytes", "gauge", "Bytes of ghost JSON text cached.", s.jsonBytes);
    single("zipkart_ghost_pool_budget_bytes", "gauge", "The most bytes of ghost JSON text cached.", _budget);
    single("zipkart_ghost_pool_cached_texts", "gauge", "Ghosts whose JSON text is cached.", s.cachedTexts);
    single("zipkart_ghost_pool_hits_total", "counter", "Ghost texts served from the cache.", s.hits);
    single("zipkart_ghost_pool_misses_total", "counter", "Ghost texts read from the store.", s.misses);
    return out;
}

}  // namespace zk::server
