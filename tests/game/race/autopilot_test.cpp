// Whole headless races driven by the autopilot, on a small track made in code and on the shipped levels.

#include "game/race/autopilot.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ghost_record.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"
#include "game/race/level/level_tags.h"
#include "game/race/race_session.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

MapPiece Solid(Vec2 position, std::vector<Vec2> points, std::string tag = "Untagged") {
    MapPiece piece;
    piece.className = "Ground";
    piece.tag = std::move(tag);
    piece.position = position;
    piece.shape.kind = MapShapeKind::Polygon;
    piece.shape.points = std::move(points);
    return piece;
}

// Flat start, a kicker onto a downhill, a big ramp (long flight: room for a flip), a
// checkpoint and the finish at x 200.
LevelMap JumpTrack() {
    LevelMap map;
    map.id = 1;
    map.startPosition = {0, 0.4f};
    map.finishLine = {200, 2};
    map.pieces.push_back(Solid({-10, 0}, {{0, -2}, {60, -2}, {60, 0}, {0, 0}}));
    map.pieces.push_back(Solid({40, 0}, {{0, 0}, {10, 0}, {10, 2}}));
    map.pieces.push_back(Solid({54, -2}, {{0, 0}, {20, 0}, {20, 2}, {0, 4}}));
    map.pieces.push_back(Solid({74, -2}, {{0, 0}, {40, 0}, {40, 2}, {0, 2}}));
    map.pieces.push_back(Solid({95, 0}, {{0, 0}, {12, 0}, {12, 4}}));
    map.pieces.push_back(Solid({114, -2}, {{0, 0}, {100, 0}, {100, 2}, {0, 2}}));
    MapPiece checkpoint = Solid({90, 2}, {{-0.5f, -3}, {0.5f, -3}, {0.5f, 3}, {-0.5f, 3}}, std::string(TAG_CHECKPOINT));
    checkpoint.className = "CheckPoint";
    checkpoint.isTrigger = true;
    checkpoint.carStartPosition = {90, 0.4f};
    map.pieces.push_back(checkpoint);
    MapPiece finish = Solid({200, 2}, {{-0.5f, -3}, {0.5f, -3}, {0.5f, 3}, {-0.5f, 3}}, std::string(TAG_FINISH));
    finish.className = "Finish";
    finish.isTrigger = true;
    map.pieces.push_back(finish);
    return map;
}

struct BotRun {
    RaceResult result;
    int steps = 0;
};

// Runs one autopilot race to its end; fails the test when it does not finish in `seconds` of game time.
std::optional<BotRun> RunBot(RaceTestWorld& world, const RaceSessionOptions& options, double seconds = 240) {
    RaceSession session(world.engine, world.garage, world.config);
    std::string error;
    if (!session.Begin(options, error)) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    BotRun run;
    while (!session.Done() && run.steps < seconds * 50) {
        world.Step();
        ++run.steps;
    }
    if (!session.Result()) return std::nullopt;
    run.result = *session.Result();
    return run;
}

void RegisterJumpTrack(Engine& engine) {
    LevelMap map = JumpTrack();
    engine.RegisterTemplate(LevelTemplateName(1), [map](Engine& e) -> GameObject& { return BuildLevel(e, map); });
}

// One autopilot race of car `carId` alone on the jump track, in a world of its own (a match: recorded).
std::optional<BotRun> RunBotOnJumpTrack(int carId, bool match = false) {
    RaceTestWorld world;
    RegisterJumpTrack(world.engine);
    RaceSessionOptions options;
    options.carId = carId;
    options.bot = true;
    options.match = match;
    return RunBot(world, options, 120);
}

TEST(Autopilot, FinishesTheJumpTrackWithEveryCar) {
    for (int carId = 0; carId < 16; ++carId) {
        std::optional<BotRun> run = RunBotOnJumpTrack(carId);
        ASSERT_TRUE(run.has_value()) << "car " << carId << " did not finish";
        EXPECT_EQ(run->result.myOrder, 1);
    }
}

TEST(Autopilot, BetterCarsFinishSooner) {
    std::vector<int> times;
    for (int carId : {0, 15}) {
        std::optional<BotRun> run = RunBotOnJumpTrack(carId);
        ASSERT_TRUE(run.has_value());
        times.push_back(run->result.time);
    }
    EXPECT_LT(times[1], times[0]);
}

TEST(Autopilot, RecordedRunRacesAsAGhostThatFinishesToo) {
    std::optional<BotRun> recorded = RunBotOnJumpTrack(5, true);
    ASSERT_TRUE(recorded.has_value());
    std::string record = recorded->result.record;
    ASSERT_TRUE(ReadGhostRecord(record).Clean());
    ASSERT_GT(GhostSampleCount(ReadGhostRecord(record).record), 0);

    // The same run as the player and as a ghost: they finish within a step or two of each other, so
    // the player gets first or second place.
    RaceTestWorld world;
    RegisterJumpTrack(world.engine);
    RaceSessionOptions options;
    options.carId = 5;
    options.bot = true;
    options.match = true;
    options.ghostRecords = {record, record};
    RaceSession session(world.engine, world.garage, world.config);
    std::string error;
    ASSERT_TRUE(session.Begin(options, error)) << error;
    for (int i = 0; i < 120 * 50 && !session.Done(); ++i) world.Step();
    ASSERT_TRUE(session.Result().has_value());
    EXPECT_EQ(session.Result()->participantCount, 3);
    EXPECT_LE(session.Result()->myOrder, 3);
    EXPECT_GE(session.Race()->FinishedCount(), 2);
}

// A car knocked into a backward spin (as by the end of a platform it drove into) that would land on its
// roof if left alone: the autopilot turns it on round to its wheels, beyond the flips it planned.
TEST(Autopilot, TurnsAKnockedCarOnRoundToItsWheels) {
    struct Case {
        float spin;  // degrees per second, counter-clockwise (nose up, over backwards)
        float height;
    };
    for (const Case& c : {Case{300, 3}, Case{260, 3.5f}, Case{0, 3}}) {
        RaceTestWorld world;
        world.Ground(-50, 50);
        Car& car = world.MakeCar(6, {0, c.height});
        auto& bot = world.engine.CreateObject("bot").AddComponent<Autopilot>();
        bot.SetTarget(car);
        car.StartCar();
        world.Step();
        car.Body()->SetAngularVelocity(c.spin);
        for (int i = 0; i < 100; ++i) world.Step();  // the flight lasts under a second
        EXPECT_FALSE(car.IsExploded()) << "spin " << c.spin << " landed at " << car.RotationDegrees();
        EXPECT_GE(car.TouchGroundCount(), 1) << "spin " << c.spin;
    }
}

// The seed ghosts of weaker players: the worst handicap still finishes, clearly slower than the autopilot's
// best; the same handicap and seed drive the same run again, another seed a different one.
TEST(Autopilot, HandicappedDriverFinishesSlowerAndRepeatsItsRun) {
    for (int level : {1, 5, 6}) {
        auto run = [level](int handicap, std::uint32_t seed) {
            RaceTestWorld world;
            RaceSessionOptions options;
            options.level = level;
            options.match = true;
            options.bot = true;
            options.botHandicap = AutopilotHandicap::OfLevel(handicap, seed);
            return RunBot(world, options, 280);
        };
        std::optional<BotRun> best = run(0, 1);
        std::optional<BotRun> worst = run(AutopilotHandicap::WORST, 1);
        ASSERT_TRUE(best && worst) << "level " << level;
        EXPECT_GT(worst->result.time, best->result.time * 11 / 10) << "level " << level;
        std::optional<BotRun> again = run(AutopilotHandicap::WORST, 1);
        std::optional<BotRun> other = run(AutopilotHandicap::WORST, 2);
        ASSERT_TRUE(again && other);
        EXPECT_EQ(again->result.record, worst->result.record) << "level " << level;
        EXPECT_NE(other->result.record, worst->result.record) << "level " << level;
    }
    EXPECT_TRUE(AutopilotHandicap::OfLevel(0).None());
    EXPECT_FALSE(AutopilotHandicap::OfLevel(1).None());
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Every shipped level with every car: the seed ghosts of a fresh server are made this way.
class AutopilotOnShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotOnShippedLevel, FinishesWithEveryCar) {
    const int level = GetParam();
    for (int carId = 0; carId < 16; ++carId) {
        RaceTestWorld world;
        RaceSessionOptions options;
        options.level = level;
        options.carId = carId;
        options.bot = true;
        std::optional<BotRun> run = RunBot(world, options, 280);
        ASSERT_TRUE(run.has_value()) << "level " << level << " car " << carId << " did not finish";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotOnShippedLevel, ::testing::Range(0, LEVEL_COUNT + 1));

}  // namespace
}  // namespace zk
