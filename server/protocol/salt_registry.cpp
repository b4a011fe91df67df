/*
 * Remembers which token and salt pairs have been accepted and refuses a second use. SaltKey folds
 * a pair into a 64-bit key, whose remainder modulo SHARDS picks a shard with its own mutex, so
 * requests on different shards don't wait for each other. Within a shard, `seen` answers the
 * lookup and `order` says what to drop next; both must change together under the lock.
 */
#include "server/protocol/salt_registry.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "common/crypto.h"

namespace zk::server {

// Capacity is split evenly and rounded down: 100 gives 6 per shard, 96 in all. The minimum of 1
// means a capacity below 16 can still hold 16 entries.
SaltRegistry::SaltRegistry(std::int64_t lifetimeSeconds, std::size_t capacity)
    : _lifetime(lifetimeSeconds), _shardCapacity(std::max<std::size_t>(capacity / SHARDS, 1)) {}

std::uint64_t SaltKey(std::string_view token, std::string_view salt) {
    std::string input;
    input.reserve(token.size() + salt.size() + 1);
    // The zero byte marks where the token ends, so "ab" with "c" and "a" with "bc" hash
    // differently.
    input.append(token).push_back('\0');
    input.append(salt);
    const std::string digest = crypto::Sha256(input);
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) key = key << 8 | static_cast<unsigned char>(digest[i]);
    return key;
}

bool SaltRegistry::Accept(std::uint64_t key, std::int64_t now) {
    Shard& shard = _shards[key % SHARDS];
    std::lock_guard lock(shard.mutex);
    // Expired entries go first, so a salt accepted at 100 with a lifetime of 60 is accepted again
    // at 160. Only this shard is purged.
    while (!shard.order.empty() && shard.order.front().first + _lifetime <= now) {
        shard.seen.erase(shard.order.front().second);
        shard.order.pop_front();
    }
    if (!shard.seen.insert(key).second) {
        _replays.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    shard.order.emplace_back(now, key);
    // The new key sits at the back and the shard capacity is at least 1, so the entry dropped is
    // never the one just added.
    if (shard.order.size() > _shardCapacity) {
        shard.seen.erase(shard.order.front().second);
        shard.order.pop_front();
        _forgotten.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

// Locks one shard at a time, so under load the sum is no single moment's count; it includes
// expired entries not yet purged.
std::size_t SaltRegistry::Size() const {
    std::size_t size = 0;
    for (const auto& shard : _shards) {
        std::lock_guard lock(shard.mutex);
        size += shard.seen.size();
    }
    return size;
}

std::string SaltRegistry::MetricsText() const {
    return fmt::format(
        "# HELP zipkart_replays_refused_total Signed requests refused for a salt already used with their token.\n"
        "# TYPE zipkart_replays_refused_total counter\nzipkart_replays_refused_total {}\n"
        "# HELP zipkart_salts_remembered Accepted salts kept to refuse replays.\n"
        "# TYPE zipkart_salts_remembered gauge\nzipkart_salts_remembered {}\n"
        "# HELP zipkart_salts_forgotten_total Salts forgotten before their time to stay within rememberedSalts.\n"
        "# TYPE zipkart_salts_forgotten_total counter\nzipkart_salts_forgotten_total {}\n",
        Replays(), Size(), Forgotten());
}

}  // namespace zk::server
