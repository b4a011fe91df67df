#pragma once
// The leaderboards as Redis sorted sets, shared by every server of one database: "zk:lb:all" (every player)
// and "zk:lb:c:CC" (a country's players; their names in the set "zk:lb:boards"). Their order is the
// in-memory boards' (RankIndex): most trophies first, ties by player key, lowest first. The score is
// −trophy and the member the key as 20 digits of key + 2^63, zero-padded, so that Redis's order within one
// score (byte by byte) is the keys' order and ZRANK/ZRANGE (lowest score first) count positions from 0.
//
// The database is the truth; Redis is rebuilt from it. "zk:lb:ready" is set once the boards were built
// whole. While it is missing (Redis restarted or emptied, a rebuild under way, a server whose changes could
// not be sent) nothing is read from the boards and every server answers from its own memory. Each change
// is sent by the server that committed it (Put: one writer per change, in that server's commit order); the
// leading server rebuilds the boards when they are not ready, or when they hold fewer players than it knew
// of a check earlier (players a command such as seed-players added to the database). Thread-safe.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/leaderboard_store.h"
#include "server/storage/redis/redis_client.h"

namespace zk::server {

class RedisBoards {
  public:
    explicit RedisBoards(RedisClient& redis) : _redis(redis), _unsentSeen(redis.Unsent()) {}

    // A change committed here: the player now has `trophy` (negative counts as 0) on the global board and on
    // `country`'s ("" none), and was on `before`'s ("" none). Sent in order; nobody waits for it.
    void Put(std::int64_t key, int trophy, const std::string& country, const std::string& before);

    // Positions first..last (1-based, clipped) of the global board (`country` empty) or a country's; none
    // when the boards cannot be read now (the caller answers from memory).
    std::optional<std::vector<std::pair<std::int64_t, int>>> Range(const std::string& country, int first, int last);
    // The player's 1-based position, 0 when not on the board; none as above.
    std::optional<int> PositionOf(const std::string& country, std::int64_t key);
    std::optional<int> Size(const std::string& country);

    // Run about once a second on every server. A server whose changes may not have reached Redis marks the
    // boards not ready; the `leading` one rebuilds them when they are not ready or short of the
    // `knownPlayers` it held at its check before.
    void Check(bool leading, LeaderboardStore& store, int knownPlayers);
    // Builds the boards from every player of `store` and marks them ready; false when Redis went away or
    // the boards were marked not ready meanwhile (the next check builds them again).
    bool Rebuild(LeaderboardStore& store);

    // Reads answered from memory because the boards could not be read, and rebuilds done (for /metrics).
    std::uint64_t Fallbacks() const { return _fallbacks.load(); }
    std::uint64_t Rebuilds() const { return _rebuilds.load(); }
    std::string MetricsText() const;

    static std::string Member(std::int64_t key);
    static std::string Board(const std::string& country);

  private:
    RedisClient& _redis;
    std::uint64_t _unsentSeen;  // Check's alone
    int _knownBefore = -1;      // Check's alone
    std::atomic<std::uint64_t> _fallbacks{0};
    std::atomic<std::uint64_t> _rebuilds{0};
};

}  // namespace zk::server
