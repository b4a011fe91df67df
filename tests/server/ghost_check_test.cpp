#include <gtest/gtest.h>

#include "server/core/ghost_check.h"
#include "tests/server/ghost_runs.h"

namespace zk::server::test {
namespace {

TEST(GhostCheckTest, PlausibleRunPasses) {
    GhostLimits limits;
    EXPECT_EQ(CheckGhost(PlausibleRecord(20, 3), TimeFor(20), 3, limits), "ok");
    // A finish at race step 149 leaves two samples: 2.98 s.
    EXPECT_EQ(CheckGhost(PlausibleRecord(2), 298, 0, limits), "ok");
    // A respawn puts the car back at an earlier checkpoint, far behind and below: a jump, not a gain.
    auto respawned = PlausibleRun(10);
    respawned.posX[6] = respawned.posX[1];
    respawned.posY[6] -= 90000;
    EXPECT_EQ(CheckGhost(GhostRecordToJson(respawned), TimeFor(10), 0, limits), "ok");
}

TEST(GhostCheckTest, FaultyRunsAreNamed) {
    GhostLimits limits;
    auto notAlternating = PlausibleRun(10);
    notAlternating.uf = {30, 40};
    auto notAscending = PlausibleRun(10);
    notAscending.df = {50, 60};
    notAscending.uf = {30};
    auto ragged = PlausibleRun(10);
    ragged.rot.pop_back();
    auto tooLong = PlausibleRun(300);
    auto fast = PlausibleRun(10, 0, 500.0);
    auto teleport = PlausibleRun(10);
    teleport.posX[5] += 400000;
    auto late = PlausibleRun(10);
    late.uf = {30, 2000};
    late.df = {0, 60};
    struct Case {
        const char* name;
        std::string text;
        int time;
        int car;
    };
    const std::vector<Case> cases = {
        {"empty text", "", TimeFor(10), 0},
        {"not JSON", "{\"carId\":", TimeFor(10), 0},
        {"empty record", std::string(EMPTY_GHOST_RECORD_TEXT), TimeFor(10), 0},
        {"presses and releases not alternating", GhostRecordToJson(notAlternating), TimeFor(10), 0},
        {"not ascending", GhostRecordToJson(notAscending), TimeFor(10), 0},
        {"sample arrays of different lengths", GhostRecordToJson(ragged), TimeFor(10), 0},
        {"300 samples", GhostRecordToJson(tooLong), TimeFor(300), 0},
        {"time does not fit", PlausibleRecord(10), TimeFor(30), 0},
        {"time zero", PlausibleRecord(10), 0, 0},
        {"car differs", PlausibleRecord(10, 2), TimeFor(10), 3},
        {"faster than any car", GhostRecordToJson(fast), TimeFor(10), 0},
        {"jump between samples", GhostRecordToJson(teleport), TimeFor(10), 0},
        {"input after the finish", GhostRecordToJson(late), TimeFor(10), 0},
    };
    for (const auto& c : cases) EXPECT_NE(CheckGhost(c.text, c.time, c.car, limits), "ok") << c.name;
}

}  // namespace
}  // namespace zk::server::test
