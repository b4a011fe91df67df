/*
 * Builds artificial ghost runs, spoils them in one respect at a time and checks the verdict that
 * the ghost check gives on their JSON text. A run passes only if its text, the claimed time and
 * the claimed car fit together, so the cases hand over all three. The quick reader is held against
 * the shared one: what it accepts must have the same content, and what it declines is left to the
 * other. Finally the speed limit is tried from both sides and against the recorded runs in the
 * assets folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/core/ghost_check.h"
#include "tests/server/ghost_runs.h"

namespace zk::server::test {
namespace {

// Accepted runs at the edges: an ordinary one, the very short one and one with a backward jump.
TEST(GhostCheckTest, PlausibleRunPasses) {
    GhostLimits limits;
    EXPECT_EQ(CheckGhost(PlausibleRecord(20, 3), TimeFor(20), 3, limits), "ok");
    // A finish at race step 149 leaves two samples: 2.98 s.
    EXPECT_EQ(CheckGhost(PlausibleRecord(2), 298, 0, limits), "ok");
    // A respawn puts the car back at an earlier checkpoint, far behind and below: a jump, not a gain.
    // (then it drives on from there).
    auto respawned = PlausibleRun(10);
    // Every sample from the sixth index on is moved by the same amount, the distance covered
    // between samples 0 and 5. Only the step from 5 to 6 becomes a jump; the later steps keep
    // their normal length.
    for (std::size_t k = 6; k < respawned.posX.size(); ++k) {
        respawned.posX[k] -= respawned.posX[5] - respawned.posX[0];
        respawned.posY[k] -= 90000;
    }
    EXPECT_EQ(CheckGhost(GhostRecordToJson(respawned), TimeFor(10), 0, limits), "ok");
}

// Each case starts from a plausible run or text and breaks one rule, so a refusal points to that
// rule.
TEST(GhostCheckTest, FaultyRunsAreNamed) {
    GhostLimits limits;
    auto notAlternating = PlausibleRun(10);
    notAlternating.uf = {30, 40};
    auto notAscending = PlausibleRun(10);
    notAscending.df = {50, 60};
    notAscending.uf = {30};
    auto ragged = PlausibleRun(10);
    ragged.rot.pop_back();
    // One sample too many: 299 are still taken by the quick reader below.
    auto tooLong = PlausibleRun(300);
    auto fast = PlausibleRun(10, 0, 500.0);
    auto teleport = PlausibleRun(10);
    // Moving a single sample makes both the step to it and the step from it far too long.
    teleport.posX[5] += 400000;
    auto late = PlausibleRun(10);
    // Together the two lists still run 0, 30, 60, 2000 in turn, so only the last value, beyond the
    // finish, is at fault.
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
    // Only the refusal is checked here, not the wording of the verdict.
    for (const auto& c : cases) EXPECT_NE(CheckGhost(c.text, c.time, c.car, limits), "ok") << c.name;
}

// The quick reader takes a record only when the shared reader takes it whole, with the same content; anything
// unusual it leaves to the shared reader (so the verdicts cannot differ).
TEST(GhostCheckTest, TheQuickReaderTakesOnlyWhatTheSharedReaderTakesWhole) {
    auto run = PlausibleRun(20, 3);
    auto endsReleased = PlausibleRun(20, 3);
    endsReleased.uf.push_back(endsReleased.df.back() + 10);
    auto withExtremes = PlausibleRun(5, 2);
    // Values at the edge of what is allowed must still be taken: the largest 32-bit integer as a
    // rotation and -100000000 as a position. Their counterparts just outside are among the refused
    // cases below.
    withExtremes.rot[1] = 2147483647;
    withExtremes.posY[2] = -100000000;
    const std::string text = GhostRecordToJson(run);
    // Changes the first occurrence. If the searched text is missing, the replacement throws, so a
    // change in how records are written cannot quietly leave a case unaltered.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // The member is cut from the front and put back just before the closing brace.
    std::string carLast = replace("{\"carId\":3,", "{");
    carLast.insert(carLast.size() - 1, ",\"carId\":3");
    const std::vector<std::string> whole = {
        text,
        PlausibleRecord(2),
        PlausibleRecord(299, 4),
        GhostRecordToJson(endsReleased),
        GhostRecordToJson(withExtremes),
        replace("{\"carId\":3,", "{ \"carId\" : 3 ,\n "),  // white space
        replace("\"posX\"", "\"po\\u0073X\""),             // an escaped name
        carLast,                                           // members in another order
    };
    auto notAlternating = run;
    notAlternating.uf.push_back(notAlternating.uf.back() + 5);
    auto ragged = run;
    ragged.velY.pop_back();
    auto pastTheEnd = run;
    pastTheEnd.df.push_back(GHOST_MAX_RACE_STEP + 1);
    auto negative = run;
    negative.df[0] = -1;
    auto tooFar = run;
    // One beyond the position limit; the speed below is likewise one beyond 1000000.
    tooFar.posX[3] = 100000001;
    auto tooFast = run;
    tooFast.velX[3] = -1000001;
    auto lowest = run;
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    lowest.rot[0] = -2147483647 - 1;
    // Some of these are broken and others merely unusual, such as an extra member, so nothing is
    // claimed about what the shared reader makes of them.
    const std::vector<std::string> notWhole = {
        "",
        "{",
        "[1]",
        "{}",
        std::string(EMPTY_GHOST_RECORD_TEXT),  // no carId
        replace("{\"carId\":3,", "{"),         // no carId
        replace(",\"rot\":", ",\"spin\":"),    // no rot, an unknown member
        replace("{\"carId\":3,", "{\"carId\":3,\"note\":\"x\","),
        replace("{\"carId\":3,", "{\"carId\":3,\"carId\":3,"),
        replace("\"posX\":[", "\"posX\":[1.0,"),
        replace("\"posX\":[", "\"posX\":[1e3,"),
        replace("\"posX\":[", "\"posX\":[\"7\","),
        replace("\"posX\":[", "\"posX\":[null,"),
        replace("\"rot\":[", "\"rot\":[3000000000,"),
        replace("\"carId\":3", "\"carId\":3.5"),
        replace("\"carId\":3", "\"carId\":[3]"),
        text + " x",
        text + "{}",
        GhostRecordToJson(notAlternating),
        GhostRecordToJson(ragged),
        GhostRecordToJson(pastTheEnd),
        GhostRecordToJson(negative),
        GhostRecordToJson(tooFar),
        GhostRecordToJson(tooFast),
        GhostRecordToJson(lowest),
        GhostRecordToJson(PlausibleRun(300)),
    };
    for (const auto& t : whole) {
        auto quick = ReadWholeGhostRecord(t);
        auto shared = ReadGhostRecord(t);
        // Stops the test here because the value is dereferenced below.
        ASSERT_TRUE(quick.has_value()) << t.substr(0, 80);
        EXPECT_TRUE(shared.Clean()) << t.substr(0, 80);
        EXPECT_EQ(*quick, shared.record) << t.substr(0, 80);
    }
    for (const auto& t : notWhole) EXPECT_FALSE(ReadWholeGhostRecord(t).has_value()) << t.substr(0, 80);
}

// The speed bound comes from the cars: at least the boosted top speed of the best stat levels (what any
// car is pushed to), every shipped autopilot run passes it, and a run just above it does not.
TEST(GhostCheckTest, TheSpeedBoundLetsTheFastestRealRunsPassAndNothingFaster) {
    GhostLimits limits;
    EXPECT_GT(limits.maxCarSpeed, BoostedTopSpeed());
    // The third argument sets the speed of the run. The boosted top speed must pass, and two per
    // cent above the limit must be refused with exactly the speed verdict, not for some other
    // reason.
    EXPECT_EQ(CheckGhost(GhostRecordToJson(PlausibleRun(10, 0, BoostedTopSpeed())), TimeFor(10), 0, limits), "ok");
    EXPECT_EQ(CheckGhost(GhostRecordToJson(PlausibleRun(10, 0, limits.maxCarSpeed * 1.02)), TimeFor(10), 0, limits),
              "faster than any car");

    int runs = 0;
    for (const auto& level : std::filesystem::directory_iterator(ZK_SOURCE_DIR "/assets/ghosts")) {
        // Runs lie one folder deep, by level; loose files beside the folders are skipped.
        if (!level.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(level.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
            // The claimed time and car are taken from the run itself, so those two comparisons
            // agree and the verdict rests on the recorded motion and input.
            auto run = ReadGhostRecord(text).record;
            EXPECT_EQ(CheckGhost(text, TimeFor(GhostSampleCount(run)), run.carId, limits), "ok") << file.path();
            ++runs;
        }
    }
    // Without a minimum, an emptied folder would pass with no run checked.
    EXPECT_GE(runs, 64);
}

}  // namespace
}  // namespace zk::server::test
