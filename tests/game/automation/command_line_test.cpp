// The executable's command line and its development race, as scripts/make-seed-ghosts runs it.

#include "game/automation/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ghost_record.h"
#include "tests/support/temp_store.h"

namespace zk {
namespace {

// Turns argument lists into a CommandLine and, for two races, runs the result and checks the exit
// status and the record file. Parse fills the shared `line` and returns nothing when the run
// should go on, or the status to exit with. Because `line` outlives a parse, tests that parse
// repeatedly reset it first. Each test gets its folder made before it starts and removed
// afterwards.
class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Parses `args` after the program's name and a --data-dir in the test's folder.
    std::optional<int> Parse(std::vector<std::string> args) {
        // The name takes the place of argv[0], as main would receive it.
        args.insert(args.begin(), {"zipkart", "--data-dir", dir.string()});
        std::vector<const char*> argv;
        argv.reserve(args.size());
        // The pointers borrow from the strings in `args`, so the list must be complete before this
        // loop, and they end with this call.
        for (const std::string& a : args) argv.push_back(a.c_str());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
    }

    std::filesystem::path dir = testing_support::PerTestDir("zk-command-line");
    CommandLine line;
};

TEST_F(CommandLineTest, TheSeedGhostRaceWritesTheBotsRecord) {
    const std::filesystem::path record = dir / "car3.json";
    // scripts/make-seed-ghosts's own command line.
    ASSERT_EQ(
        Parse({"--dev-level", "2", "--car", "3", "--headless", "--fast", "--bot", "--record-out", record.string()}),
        std::nullopt);
    ASSERT_EQ(line.run, CommandLine::Run::DevelopmentRace);
    EXPECT_EQ(line.race.level, 2);
    EXPECT_EQ(line.race.carId, 3);

    // The automation options are moved into the race, so `line` has to be reset before it is used
    // again.
    ASSERT_EQ(RunDevelopmentRace(line.race, std::move(line.automation)), EXIT_DONE);
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    const GhostRecordReadResult read = ReadGhostRecord(text.str());
    EXPECT_TRUE(read.Clean()) << text.str();
    EXPECT_EQ(read.record.carId, 3);
    EXPECT_GT(GhostSampleCount(read.record), 0);
    EXPECT_FALSE(read.record.df.empty()) << "the bot pressed the button";

    // A weaker driver's seed: the handicap and its seed reach the race.
    line = CommandLine{};
    // Only the parsing is checked here; no second race is run.
    ASSERT_EQ(Parse({"--dev-level", "2", "--bot", "--bot-handicap", "3", "--bot-seed", "7"}), std::nullopt);
    EXPECT_EQ(line.run, CommandLine::Run::DevelopmentRace);
    EXPECT_EQ(line.race.botHandicap, 3);
    EXPECT_EQ(line.race.botSeed, 7U);
}

TEST_F(CommandLineTest, AHeadlessRaceGivesUpAfterItsMaximumTime) {
    const std::filesystem::path record = dir / "never.json";
    // Nobody presses the button: the car never reaches the finish.
    ASSERT_EQ(
        Parse({"--dev-level", "1", "--headless", "--fast", "--max-seconds", "2", "--record-out", record.string()}),
        std::nullopt);
    ::testing::internal::CaptureStderr();
    const int status = RunDevelopmentRace(line.race, std::move(line.automation));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, EXIT_UNFINISHED);
    EXPECT_NE(said.find("the race did not finish within 2 s"), std::string::npos) << said;
    // An unfinished race has its own status and leaves no record behind, so a script cannot pick
    // up a partial one.
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(CommandLineTest, BadCommandLinesEndTheRunWithTheUsageStatus) {
    const std::vector<std::vector<std::string>> cases = {
        {"--fast"},                        // a test clock needs --headless
        {"--car", "16"},                   // no such car
        {"--dev-level", "9"},              // no such level
        {"--max-seconds", "0"},            // must be positive
        {"--bot", "--bot-handicap", "5"},  // handicaps go up to 4
        {"--no-such-option"},
        {"--settings", "/nonexistent/settings.json"},
        {"--script", "/nonexistent/script.txt"},
    };
    for (const std::vector<std::string>& args : cases) {
        // Clears what the previous case set, so each list is judged by itself.
        line = {};
        EXPECT_EQ(Parse(args), std::optional<int>(EXIT_USAGE)) << args.front();
    }
}

TEST_F(CommandLineTest, WithoutRaceOptionsTheWholeGameRuns) {
    ASSERT_EQ(Parse({"--headless", "--fast", "--server", "http://127.0.0.1:9"}), std::nullopt);
    // --headless and --fast do not choose the race by themselves; without race options the same
    // switches apply to the whole game.
    EXPECT_EQ(line.run, CommandLine::Run::Game);
    EXPECT_TRUE(line.game.fast);
    // The server is given as a bare address, and parsing adds the /dune/ path to it.
    EXPECT_EQ(line.game.settings.serverUrl, "http://127.0.0.1:9/dune/");
}

}  // namespace
}  // namespace zk
