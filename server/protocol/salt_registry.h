#pragma once
// The salts of signed requests already accepted, so that a captured request sent again changes nothing.
// A salt counts once per session token: the game draws a fresh one for every request, and a request can
// only be replayed with the token it was signed with. An entry is kept for the token lifetime from its
// acceptance (the token is refused after that anyway); at most `capacity` entries (about 45 bytes each)
// are kept, and when full the oldest are forgotten first and counted. In memory, so a restart or another
// server forgets them: the salts of requests that change something are also kept in the database
// (SaltStore). Thread-safe.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace zk::server {

// The key a salt is remembered under with its token: 64 bits of a digest of both (keys nobody can aim at
// another player's, collisions out of reach).
std::uint64_t SaltKey(std::string_view token, std::string_view salt);

class SaltRegistry {
  public:
    SaltRegistry(std::int64_t lifetimeSeconds, std::size_t capacity);

    // True the first time `salt` comes with `token` within the lifetime; false for a replay.
    bool Accept(std::string_view token, std::string_view salt, std::int64_t now) {
        return Accept(SaltKey(token, salt), now);
    }
    // Accept for the SaltKey of a token and salt.
    bool Accept(std::uint64_t key, std::int64_t now);
    // How long an accepted salt counts.
    std::int64_t Lifetime() const { return _lifetime; }

    std::size_t Size() const;
    // Entries forgotten early to keep within the capacity.
    std::uint64_t Forgotten() const { return _forgotten.load(std::memory_order_relaxed); }
    std::uint64_t Replays() const { return _replays.load(std::memory_order_relaxed); }
    // The figures above in the Prometheus text format.
    std::string MetricsText() const;

  private:
    static constexpr std::size_t SHARDS = 16;
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_set<std::uint64_t> seen;
        std::deque<std::pair<std::int64_t, std::uint64_t>> order;  // acceptance time, key; oldest first
    };

    std::int64_t _lifetime;
    std::size_t _shardCapacity;
    std::array<Shard, SHARDS> _shards;
    std::atomic<std::uint64_t> _forgotten{0};
    std::atomic<std::uint64_t> _replays{0};
};

}  // namespace zk::server
