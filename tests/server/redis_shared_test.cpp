// What the servers of one database share in Redis (race starts, rate-limit counts), each server with its own
// client, against a Redis the test starts: shared while Redis answers, each server on its own while it is
// away, and shared again once it is back (a restart of Redis starts them empty, as a restart of one server
// would).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "server/http/rate_limit.h"
#include "server/storage/redis/redis_shared.h"
#include "tests/server/redis_server.h"

namespace zk::server::test {
namespace {

TEST(RedisUrlTest, ReadsHostAndPortAndRefusesTheRest) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6381", true, "127.0.0.1", 6381},
        {"redis://cache.internal", true, "cache.internal", 6379},
        {"redis://cache/", true, "cache", 6379},
        {"redis://:6379", false, "", 0},
        {"redis://h:0", false, "", 0},
        {"redis://h:70000", false, "", 0},
        {"redis://h:port", false, "", 0},
        {"http://h:6379", false, "", 0},
        {"redis://user@h:6379", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string why;
        auto parsed = ParseRedisUrl(c.url, &why);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.url;
        if (parsed) {
            EXPECT_EQ(parsed->host, c.host) << c.url;
            EXPECT_EQ(parsed->port, c.port) << c.url;
        } else {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

// Two servers' race starts, each with its own client of one Redis.
struct TwoServers {
    explicit TwoServers(const RedisAddress& address)
        : clientA(address), clientB(address), sharedA(clientA), sharedB(clientB) {
        a.Share(&sharedA);
        b.Share(&sharedB);
    }
    RedisClient clientA, clientB;
    RedisRaceStarts sharedA, sharedB;
    RaceStarts a, b;
};

TEST(RedisSharedTest, ARaceStartedThroughOneServerVouchesOnceThroughAnother) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server is needed (scripts/setup-deps installs it)";
    TwoServers servers(redis.Address());
    RedisClient& clientA = servers.clientA;
    RedisClient& clientB = servers.clientB;
    RaceStarts& a = servers.a;
    RaceStarts& b = servers.b;
    a.Started(7);
    EXPECT_TRUE(Soon([&] { return clientB.Integer({"EXISTS", "zk:race:7"}) == 1; }));
    EXPECT_TRUE(b.Take(7));
    EXPECT_FALSE(a.Take(7));  // used up through the other server, though this one handed out the race
    EXPECT_FALSE(b.Take(7));
    // An applied upload through one server uses up a start made through the other.
    a.Started(8);
    EXPECT_TRUE(Soon([&] { return clientB.Integer({"EXISTS", "zk:race:8"}) == 1; }));
    EXPECT_FALSE(b.UseUp(8));
    EXPECT_TRUE(Soon([&] { return clientA.Integer({"EXISTS", "zk:race:8"}) == 0; }));
    EXPECT_FALSE(a.Take(8));
}

TEST(RedisSharedTest, EachServerGoesOnAloneWhileRedisIsAwayAndSharesAgainAfterItsRestart) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server is needed (scripts/setup-deps installs it)";
    TwoServers servers(redis.Address());
    RedisClient& clientA = servers.clientA;
    RedisClient& clientB = servers.clientB;
    RaceStarts& a = servers.a;
    RaceStarts& b = servers.b;
    redis.Stop();
    a.Started(5);
    EXPECT_TRUE(a.Take(5));  // this server's own knowledge answers
    EXPECT_FALSE(b.Take(5));
    redis.Start();
    ASSERT_TRUE(redis.Running());
    // Once the clients connect again (after their pause) starts are shared again.
    a.Started(6);
    EXPECT_TRUE(Soon([&] {
        a.Started(6);
        return clientB.Integer({"EXISTS", "zk:race:6"}) == 1;
    }));
    EXPECT_TRUE(b.Take(6));
    EXPECT_GT(clientA.Failures() + clientB.Failures(), 0U);
}

TEST(RedisSharedTest, ARateLimitCountsTheEventsOfEveryServer) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running()) << "redis-server is needed (scripts/setup-deps installs it)";
    RedisClient clientA(redis.Address()), clientB(redis.Address());
    RateLimit a(3, 3600), b(3, 3600);
    a.Share([&](const std::string& key, std::int64_t start, int seconds) {
        return RedisCountOne(clientA, "test", key, start, seconds);
    });
    b.Share([&](const std::string& key, std::int64_t start, int seconds) {
        return RedisCountOne(clientB, "test", key, start, seconds);
    });
    const std::int64_t now = 1798000000;
    int allowed = 0;
    for (int i = 0; i < 4; ++i) allowed += (a.Allow("10.0.0.1", now) ? 1 : 0) + (b.Allow("10.0.0.1", now) ? 1 : 0);
    EXPECT_EQ(allowed, 3);
    EXPECT_TRUE(a.Allow("10.0.0.2", now));                      // another key counts apart
    EXPECT_TRUE(b.Allow("10.0.0.1", now + 3600 - now % 3600));  // the next window
    redis.Stop();
    // Away: each counts alone (a limit per server rather than none).
    EXPECT_TRUE(a.Allow("10.0.0.3", now));
}

}  // namespace
}  // namespace zk::server::test
