#pragma once
// What the servers of one database share in Redis besides the leaderboards (redis_boards.h): the race
// starts (a key per player, "zk:race:KEY", kept a week at most), the rate limits' counts (a key per limit,
// window and counted key, "zk:rate:…", gone with its window) and the salts of requests that change nothing
// ("zk:salt:KEY", for a set time). After a restart of Redis they start empty, as they would after a restart
// of a single server.

#include <cstdint>
#include <optional>
#include <string>

#include "server/core/result_history.h"
#include "server/storage/redis/redis_client.h"

namespace zk::server {

class RedisRaceStarts final : public SharedRaceStarts {
  public:
    explicit RedisRaceStarts(RedisClient& redis) : _redis(redis) {}
    void Put(std::int64_t key) override;
    std::optional<bool> Take(std::int64_t key) override;
    void Drop(std::int64_t key) override;

  private:
    RedisClient& _redis;
};

// Counts one event of `key` under the limit `name` in the window of `windowSeconds` that began at
// `windowStart`; the count with it, or none when Redis cannot be reached.
std::optional<std::int64_t> RedisCountOne(RedisClient& redis, const std::string& name, const std::string& key,
                                          std::int64_t windowStart, int windowSeconds);

// Takes a request's salt (its SaltKey) for `seconds`: true the first time, false when it was taken before,
// none when Redis cannot be reached.
std::optional<bool> RedisTakeSalt(RedisClient& redis, std::uint64_t key, int seconds);

}  // namespace zk::server
