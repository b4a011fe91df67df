/*
 * Pins two calculations of TimeController by value: seconds turned into display text, and server
 * time derived from an injected device clock plus a learnt offset. The clock is a lambda over a
 * local variable, so these checks need no engine or network.
 */
#include "game/net/time_controller.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(TimeController, PrettyTextTakesTheFirstRuleThatApplies) {
    struct Case {
        int seconds;
        bool withSec;
        const char* text;
    };
    // Seconds are dropped at a zero minute (3605 gives "1h"), and withSec matters only from one
    // hour up, so 61 shows them either way. Remainders keep their sign: -3700 % 60 is -40.
    const Case cases[] = {
        {172800, true, "2 days"},
        {90000, true, "1 day"},
        {86399 + 1, false, "1 day"},
        {3600, true, "1h"},
        {3605, true, "1h"},
        {3660, false, "1h 1m "},
        {3660, true, "1h 1m 0s "},
        {86399, true, "23h 59m 59s "},
        {61, true, "1m 1s "},
        {61, false, "1m 1s "},
        {60, true, "1m"},
        {0, true, "0s "},
        {59, false, "59s "},
        {-5, true, "-5s "},
        {-3700, true, "-40s "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeController::GetPrettyTimeText(c.seconds, c.withSec), c.text) << c.seconds << " " << c.withSec;
}

TEST(TimeController, ServerTimeIsDeviceTimePlusTheLearntOffset) {
    int device = 1'700'000'000;
    TimeController time([&] { return device; });
    EXPECT_EQ(time.GetServerUTCTimestamp(), device);  // before the first server time
    // The learnt offset is 125, added to whatever the device clock reads later.
    time.SetServerTimestamp(device + 125);
    device += 10;
    EXPECT_EQ(time.GetClientUTCTimestamp(), 1'700'000'010);
    EXPECT_EQ(time.GetServerUTCTimestamp(), 1'700'000'135);
    time.SetServerTimestamp(device - 3600);  // a device clock an hour fast
    EXPECT_EQ(time.GetServerUTCTimestamp(), device - 3600);
    EXPECT_GT(TimeController().GetClientUTCTimestamp(), 1'600'000'000);
}

}  // namespace
}  // namespace zk
