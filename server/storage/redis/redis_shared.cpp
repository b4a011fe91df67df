/*
 * Turns race starts, rate-limit counts and request salts into Redis commands. Where the reply
 * decides something the call waits for it, and gives none without a usable one; the other commands
 * are only queued with Send.
 */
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
    // DEL answers how many keys it removed, so the look and the removal are one step: of two
    // servers taking the same start, one gets 1 and the other 0.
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
    // Only the first event sets the expiry: a 60-second window keeps its counter for 61 seconds
    // from then.
    if (count && *count == 1) redis.Send({"EXPIRE", counter, std::to_string(windowSeconds + 1)});
    return count;
}

std::optional<bool> RedisTakeSalt(RedisClient& redis, std::uint64_t key, int seconds) {
    auto replies = redis.Pipeline({{"SET", "zk:salt:" + std::to_string(key), "", "NX", "EX", std::to_string(seconds)}});
    if (!replies) return std::nullopt;
    const auto& reply = (*replies)[0];
    if (reply.type == RedisReply::Type::Nil) return false;  // NX: there already
    if (reply.type == RedisReply::Type::Text) return true;  // "OK"
    return std::nullopt;
}

}  // namespace zk::server
