/*
 * Checks that a crown level is clamped to 0 through 10 when set, and that gift times are compared
 * with the server's time, which TimeController carries forward from a device clock the test moves
 * by hand.
 */
#include "game/economy/gift_controller.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "game/net/time_controller.h"

namespace zk {
namespace {

TEST(GiftControllerTest, CrownLevelStaysOnTheBarAndGiftTimesCountInServerTime) {
    TestClock clock;
    Engine engine(clock);
    int deviceUtc = 1'000;
    TimeController time([&] { return deviceUtc; });
    auto& gifts = engine.CreateObject().AddComponent<GiftController>();
    gifts.Init({&time, nullptr, nullptr, nullptr});

    const std::pair<int, int> levels[] = {{13, 10}, {-2, 0}, {9 + 3, 10}, {7, 7}};
    for (auto [set, stored] : levels) {
        gifts.SetCrownLevel(set);
        EXPECT_EQ(gifts.CrownLevel(), stored) << set;
    }

    time.SetServerTimestamp(2'000);  // the device runs 1000 s late
    gifts.SetNextFreeGiftTime(2'000);
    EXPECT_TRUE(gifts.IsFreeGiftClaimable()) << "a gift due exactly now is claimable";
    EXPECT_EQ(gifts.GetFreeGiftDeltaTimestamp(), 0);
    EXPECT_EQ(gifts.GetFreeGiftDeltaTimePrettyText(), "");

    gifts.SetCrownLevel(10);
    // 3,660 s is one hour and one minute, and the text keeps a trailing space.
    gifts.SetNextCrownGiftTime(2'000 + 3'660);
    EXPECT_FALSE(gifts.IsCrownGiftAvaivable());
    EXPECT_FALSE(gifts.IsCrownGiftClaimable()) << "a full bar waits for the time";
    EXPECT_EQ(gifts.GetCrownGiftDeltaTimestamp(), 3'660);
    EXPECT_EQ(gifts.GetCrownGiftDeltaTimePrettyText(), "1h 1m ");
    // The device now reads 4,660, which puts the server's time at 5,660: exactly the due time, so
    // the boundary counts as claimable here too.
    deviceUtc += 3'660;
    EXPECT_TRUE(gifts.IsCrownGiftClaimable());
}

}  // namespace
}  // namespace zk
