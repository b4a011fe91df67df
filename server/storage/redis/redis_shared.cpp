#include "server/storage/redis/redis_shared.h"

namespace zk::server {

namespace {
constexpr const char* RACE_START_SECONDS = "604800";
std::string RaceStartKey(std::int64_t key) {
    return "zk:race:" + std::to_string(key);
}
}  // namespace

void RedisRaceStarts::Put(std::int64_t key) {
    _redis.Send({"SET", RaceStartKey(key), "1", "EX", RACE_START_SECONDS});
}

std::optional<bool> RedisRaceStarts::Take(std::int64_t key) {
    auto removed = _redis.Integer({"DEL", RaceStartKey(key)});
    if (!removed) return std::nullopt;
    return *removed > 0;
}

void RedisRaceStarts::Drop(std::int64_t key) {
    _redis.Send({"DEL", RaceStartKey(key)});
}

std::optional<std::int64_t> RedisCountOne(RedisClient& redis, const std::string& name, const std::string& key,
                                          std::int64_t windowStart, int windowSeconds) {
    const std::string counter = "zk:rate:" + name + ":" + std::to_string(windowStart) + ":" + key;
    auto count = redis.Integer({"INCR", counter});
    if (count && *count == 1) redis.Send({"EXPIRE", counter, std::to_string(windowSeconds + 1)});
    return count;
}

}  // namespace zk::server
