// The player's run depends on its inputs alone: raced beside ghosts, or with the countdown cut into frames of
// another length, the same inputs give the same record, byte for byte, on every shipped level with every car.

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_time.h"
#include "game/race/level/level_loader.h"
#include "game/race/race_session.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

// The shipped seed ghosts of `level`, as opponents: each another car's autopilot run.
std::vector<std::string> SeedGhosts(int level) {
    std::vector<std::string> records;
    for (int car = 0; car < 16; car += 2) {
        std::ifstream in(DefaultLevelsDir().parent_path() / "ghosts" / fmt::format("level{}", level) /
                         fmt::format("car{}.json", car));
        std::stringstream text;
        text << in.rdbuf();
        if (!text.str().empty()) records.push_back(text.str());
    }
    return records;
}

// The autopilot's match on `level` with `carId` beside `ghosts`, in frames of `frameSeconds`; its record.
std::optional<std::string> BotRecord(int level, int carId, const std::vector<std::string>& ghosts,
                                     double frameSeconds = 0.02) {
    RaceTestWorld world;
    RaceSession session(world.engine, world.garage, world.config);
    RaceSessionOptions options;
    options.level = level;
    options.carId = carId;
    options.match = true;
    options.bot = true;
    options.ghostRecords = ghosts;
    std::string error;
    if (!session.Begin(options, error)) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    for (double t = 0; t < 200 && !session.Result(); t += frameSeconds) {
        world.clock.AdvanceSeconds(frameSeconds);
        world.engine.RunFrame();
    }
    if (!session.Result() || session.Result()->record.empty()) return std::nullopt;
    return session.Result()->record;
}

class RaceDeterminism : public ::testing::TestWithParam<int> {};

TEST_P(RaceDeterminism, GhostsBesideThePlayerAndFramePacingLeaveItsRecordAsAlone) {
    const int level = GetParam();
    const std::vector<std::string> seeds = SeedGhosts(level);
    ASSERT_GE(seeds.size(), 7u) << "level " << level << " ships fewer than seven seed ghosts";
    for (int carId = 0; carId < 16; ++carId) {
        const std::optional<std::string> alone = BotRecord(level, carId, {});
        ASSERT_TRUE(alone.has_value()) << "level " << level << " car " << carId << " did not finish alone";
        for (std::size_t ghosts : {1u, 3u, 7u}) {
            const std::vector<std::string> beside(seeds.begin(), seeds.begin() + static_cast<long>(ghosts));
            EXPECT_EQ(BotRecord(level, carId, beside), alone)
                << "level " << level << " car " << carId << " beside " << ghosts << " ghosts";
        }
    }
    // A countdown counted out in 60 frames a second starts the car after another number of steps.
    EXPECT_EQ(BotRecord(level, 5, {}, 1.0 / 60), BotRecord(level, 5, {})) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, RaceDeterminism, ::testing::Range(1, LEVEL_COUNT + 1));

}  // namespace
}  // namespace zk
