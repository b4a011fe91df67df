// The replay guard's memory: salts once per token, kept for the token lifetime, within a capacity.

#include <gtest/gtest.h>

#include "server/protocol/salt_registry.h"

namespace zk::server {
namespace {

// With a lifetime of 100, a salt taken at 0 is still refused at 99 and free again at 100, so the
// end of the lifetime is exclusive. The three entries left are "17" taken anew at 100 and the two
// taken at 99.
TEST(SaltRegistryTest, ASaltIsTakenOncePerTokenForTheLifetime) {
    SaltRegistry registry(100, 1000);
    EXPECT_TRUE(registry.Accept("tokenA", "17", 0));
    EXPECT_FALSE(registry.Accept("tokenA", "17", 99)) << "a replay within the lifetime";
    EXPECT_TRUE(registry.Accept("tokenB", "17", 99)) << "the same salt under another token";
    EXPECT_TRUE(registry.Accept("tokenA", "170", 99));
    EXPECT_EQ(registry.Replays(), 1U);
    EXPECT_TRUE(registry.Accept("tokenA", "17", 100)) << "its token has expired by now: forgotten";
    EXPECT_EQ(registry.Size(), 3U) << "the expired entries were dropped";
}

TEST(SaltRegistryTest, MemoryStaysWithinTheCapacityOldestForgottenFirst) {
    // Every salt arrives at time 0, so none can expire and whatever goes missing was pushed out by
    // capacity. Size is checked as an upper bound because the spread of salts over the shards is
    // not fixed here.
    SaltRegistry registry(1000, 16 * 4);  // 4 a shard
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(registry.Accept("t", std::to_string(i), 0));
    EXPECT_LE(registry.Size(), 64U);
    EXPECT_EQ(registry.Forgotten(), 1000U - registry.Size());
    EXPECT_FALSE(registry.Accept("t", "999", 0)) << "the newest are kept";
}

}  // namespace
}  // namespace zk::server
