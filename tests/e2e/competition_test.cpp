// Leaderboards and tournaments end to end: the game against a real zipkart-server whose board of thousands
// of players is made by the server's own seed-players command and whose tournament by tournament-create; the
// server's clock is moved past the tournament's end by its test setting. Screenshots of every tab are taken.
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

constexpr double GAME_RUN_LIMIT_SECONDS = 900;
constexpr const char* TOURNAMENT = "T-e2e";
constexpr int TOURNAMENT_SECONDS = 1800;
constexpr int FIRST_PLACE_REWARD = 20000;

std::string LeaderboardShot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_leaderboard_" + name + ".png")).string();
}

class CompetitionFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        server = std::make_unique<TestServer>(dir / "server");
        game = std::make_unique<TestGame>(dir / "game", server->Url(), server->GeolocationUrl());
    }
    void RunToEnd(const std::string& script, const std::string& runName) {
        ASSERT_TRUE(game->Start(script, runName));
        std::optional<int> status = game->Wait(GAME_RUN_LIMIT_SECONDS);
        if (!status) game->Kill();
        ASSERT_EQ(status, std::optional<int>(0)) << game->Errors() << "\n" << game->Output();
    }
    void Tool(const std::vector<std::string>& command) {
        std::string error;
        ASSERT_TRUE(server->RunTool(command, error)) << error;
    }
    void Restart() {
        server->Stop();
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    const ServerPlayer* Find(const std::vector<ServerPlayer>& players, const std::string& userId) {
        for (const ServerPlayer& p : players) {
            if (p.userId == userId) return &p;
        }
        return nullptr;
    }

    std::filesystem::path dir;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<TestGame> game;
};

TEST_F(CompetitionFlow, ThePlayerFindsTheirRanksJoinsRacesAndClaimsTheTournamentOnce) {
    // 3000 players in the player's country, 500 elsewhere; a tournament of half an hour from now.
    Tool({"seed-players", "--count", "3000", "--prefix", "us", "--country", "us", "--top-trophy", "6000", "--step",
          "2"});
    Tool({"seed-players", "--count", "500", "--prefix", "fr", "--country", "fr", "--top-trophy", "5990", "--step",
          "20"});
    Tool({"tournament-create", "--id", TOURNAMENT, "--length", std::to_string(TOURNAMENT_SECONDS)});
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;

    // The first run registers and stays in the menu (no tournament check before its first race).
    RunToEnd("wait-scene MenuScene 120\nwait 2\nquit\n", "first");
    const std::string userId = ReadClientState(dir / "game").user.UserId;
    ASSERT_FALSE(userId.empty());
    constexpr int TROPHIES = 5921;
    server->Stop();
    ASSERT_TRUE(SetServerTrophy(server->Database(), userId, TROPHIES));
    ASSERT_TRUE(server->Start(error)) << error;

    // The second run: the menu opens the tournament tab, which joins; the lists; a race; its crowns.
    const std::string second = fmt::format(
        "wait-scene MenuScene 120\nwait-object LeaderboardPopup 10\nwait 3\nscreenshot {}\n"
        "tap GlobalTab\nwait 2\nscreenshot {}\ntap CountryTab\nwait 2\nscreenshot {}\n"
        "tap LeaderboardPopup/CloseButton\nwait 1\n"
        "tap PlayButton4\nwait-object NicknamePopup 10\nwait 1\ntap DoneButton\nwait-scene GameplayScene 60\n"
        "bot on\nwait-object MenuButton 400\nwait 2\ntap MenuButton\nwait-scene MenuScene 60\nwait 3\n"
        "tap LeaderboardButton\nwait-object LeaderboardPopup 10\nwait 1\ntap TournamentTab\nwait 3\n"
        "screenshot {}\nquit\n",
        LeaderboardShot("tournament_joined"), LeaderboardShot("global"), LeaderboardShot("country"),
        LeaderboardShot("standings"));
    RunToEnd(second, "second");
    const std::string log = game->Log();
    EXPECT_EQ(log.find("no template named"), std::string::npos) << "a menu visit found no popup";
    EXPECT_EQ(log.find("[error]"), std::string::npos) << "an error was logged";

    std::vector<ServerPlayer> players = ReadServerPlayers(server->Database());
    int above = 0;
    for (const ServerPlayer& p : players) above += p.userId != userId && p.trophy > TROPHIES ? 1 : 0;
    EXPECT_NE(log.find(fmt::format("Leaderboard global built: 50 rows, ranks 1 to 50, the player at {}", above + 1)),
              std::string::npos)
        << "the global list does not put the player at the server's rank " << above + 1;
    EXPECT_NE(log.find("Leaderboard country built: 50 rows, ranks 1 to 50, the player at 41"), std::string::npos)
        << "the country list does not put the player at the server's rank in the country";

    const ClientState joined = ReadClientState(dir / "game");
    EXPECT_EQ(joined.user.LastJoinedTournamentId, TOURNAMENT);
    const std::vector<ServerMatch> matches = ReadServerMatches(server->Database(), userId);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(ReadTournamentCrowns(server->Database(), TOURNAMENT, userId), matches[0].crowns)
        << "the race's crowns did not count in the tournament";
    const int goldBefore = Find(players, userId)->gold;

    // The server's clock past the tournament's end: the next menu shows the final standings and the claim.
    server->clockOffsetSeconds = TOURNAMENT_SECONDS + 600;
    Restart();
    RunToEnd(fmt::format("wait-scene MenuScene 120\nwait-object ClaimButton 10\nwait 1\nscreenshot {}\n"
                         "tap ClaimButton\nwait 3\nscreenshot {}\nquit\n",
                         LeaderboardShot("claim"), LeaderboardShot("after_claim")),
             "claim");
    players = ReadServerPlayers(server->Database());
    EXPECT_EQ(Find(players, userId)->gold, goldBefore + FIRST_PLACE_REWARD) << "the only member places first";
    const ClientState claimed = ReadClientState(dir / "game");
    EXPECT_EQ(claimed.user.Gold, goldBefore + FIRST_PLACE_REWARD);
    EXPECT_NE(claimed.user.LastJoinedTournamentId, TOURNAMENT) << "the next tournament is joined after the claim";

    // Once: the next run finds nothing to claim.
    RunToEnd("wait-scene MenuScene 120\nwait 4\nquit\n", "after");
    EXPECT_EQ(Find(ReadServerPlayers(server->Database()), userId)->gold, goldBefore + FIRST_PLACE_REWARD);
}

}  // namespace
}  // namespace zk::e2e
