#pragma once
// What the end-to-end flows share: the script of one match from the menu back to the menu, the rules a
// finished match is checked against, and a fixture with a fresh server and game folder per test.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/default_game_config.h"
#include "tests/e2e/e2e_support.h"

namespace zk::e2e {

// Real seconds any one run of the game may take before the test gives up on it (sanitizer builds are slow).
inline constexpr double RUN_LIMIT_SECONDS = 900;

// The last opponent panel of the four-car search popup: shown once every opponent is revealed.
inline constexpr const char* LAST_REVEALED_OPPONENT = "Opponent3/Content";

inline std::string Shot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_" + name + ".png")).string();
}

// The script of one 4-car match from the menu back to the menu. `first`: the run's first press of a play
// button, which asks for a nickname (left as the server gave it).
inline std::string MatchScript(bool first, bool screenshots) {
    std::string script = "tap PlayButton4\n";
    if (first) script += "wait-object NicknamePopup 10\nwait 1\ntap DoneButton\n";
    script += fmt::format("wait-object {} 60\n", LAST_REVEALED_OPPONENT);
    if (screenshots) script += "wait 0.4\nscreenshot " + Shot("search") + "\n";  // the last name fades in
    script += "wait-scene GameplayScene 60\nbot on\n";
    if (screenshots) script += "wait 8\nscreenshot " + Shot("race") + "\n";
    script += "wait-object MenuButton 400\nwait 2\n";
    if (screenshots) script += "screenshot " + Shot("end") + "\n";
    script += "tap MenuButton\nwait-scene MenuScene 60\n";
    // Back from the run's first race, the menu opens the tournament tab for the player to join the one
    // the server runs; joined, it stays shut.
    if (first) script += "wait-object LeaderboardPopup 10\nwait 2\ntap LeaderboardPopup/CloseButton\n";
    script += "wait 3\n";
    return script;
}

// The trophy count after a place (the count never goes below 0).
inline int TrophiesAfter(int trophy, int place) {
    const int change[] = {20, 10, -10, -20};
    return std::max(0, trophy + change[std::min(place, 4) - 1]);
}

// Gold for a place among four on the rank of `trophy`: first-place gold of the arena, down by equal steps
// to 30 less for the last place, in multiples of 5.
inline int GoldFor(int place, int trophy) {
    const auto arenas = DefaultGameConfig().arenaConfigs;
    std::size_t rank = 0;
    for (std::size_t i = 0; i < arenas.size(); ++i) {
        if (arenas[i].baseTrophy <= trophy) rank = i;
    }
    const int first = arenas[rank].rewardGolds.front();
    const int i = 4 - place;
    const float a = (static_cast<float>(first - 30) + (30.0f / 3.0f) * static_cast<float>(i)) / 5.0f;
    return static_cast<int>(std::nearbyint(a)) * 5;
}

inline int CrownsFor(int place) {
    const int crowns[] = {3, 2, 1, 0};
    return crowns[std::min(place, 4) - 1];
}

class GameFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        server = std::make_unique<TestServer>(dir / "server");
        game = std::make_unique<TestGame>(dir / "game", server->Url(), server->GeolocationUrl());
    }
    // Runs the game with `script` to its end and expects status 0.
    void RunToEnd(const std::string& script, const std::string& runName) {
        ASSERT_TRUE(game->Start(script, runName));
        std::optional<int> status = game->Wait(RUN_LIMIT_SECONDS);
        if (!status) game->Kill();
        ASSERT_EQ(status, std::optional<int>(0)) << game->Errors() << "\n" << game->Output();
    }

    std::filesystem::path dir;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<TestGame> game;
};

}  // namespace zk::e2e
