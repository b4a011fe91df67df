// The whole game against a real zipkart-server on loopback, both as built, each test with a fresh data
// folder and a fresh server on free ports: the game runs headless on the test clock, driven by a script,
// with the autopilot at the wheel. The server's database and the game's local store are read afterwards.
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/e2e/flow_fixture.h"

namespace zk::e2e {
namespace {

// Plays two matches in one run, then replays the places the server stored through the fixture's
// own rules. Both the server's player and the game's store must match that result, so neither side
// is checked only against the other.
TEST_F(GameFlow, TwoMatchesChangeTrophiesGoldAndCrownsByTheRulesAndTheServerAgrees) {
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    // Only the first match passes true: the nickname prompt and the tournament popup come up once
    // per run, and waiting for them again would fail the script.
    const std::string script = "wait-scene MenuScene 120\nwait 2\nscreenshot " + Shot("menu") + "\n" +
                               MatchScript(true, true) + "screenshot " + Shot("menu_after") + "\n" +
                               MatchScript(false, false) + "quit\n";
    RunToEnd(script, "two-matches");

    const std::vector<ServerPlayer> players = ReadServerPlayers(server->Database());
    ASSERT_EQ(players.size(), 1u);
    const ServerPlayer& player = players[0];
    const std::vector<ServerMatch> matches = ReadServerMatches(server->Database(), player.userId);
    ASSERT_EQ(matches.size(), 2u);
    int trophy = 0;
    int gold = TestServer::START_GOLD;
    int crowns = 0;
    // The replay depends on match order because trophies stop at 0: fourth then first gives 0, 0,
    // 20, while first then fourth gives 0, 20, 0.
    for (const ServerMatch& match : matches) {
        SCOPED_TRACE(fmt::format("place {} on level {}", match.place, match.levelId));
        EXPECT_EQ(match.participants, 4);
        EXPECT_TRUE(match.completed);
        EXPECT_GE(match.place, 1);
        EXPECT_LE(match.place, 4);
        EXPECT_GE(match.levelId, 1);
        EXPECT_LE(match.levelId, 8);
        // Trophies come before gold, since GoldFor picks the arena by the count after the match: a
        // first place from 0 is paid at the rank of 20 trophies.
        trophy = TrophiesAfter(trophy, match.place);
        gold += GoldFor(match.place, trophy);
        // The bar holds 10 crowns. Two wins give 3 + 3 = 6, so the cap is not reached here.
        crowns = std::min(10, crowns + CrownsFor(match.place));
    }
    EXPECT_NE(matches[0].levelId, matches[1].levelId) << "the second match must use another level";
    EXPECT_EQ(player.trophy, trophy);
    EXPECT_EQ(player.gold, gold);
    EXPECT_EQ(player.crownLevel, crowns);
    EXPECT_GE(CountPlayerGhosts(server->Database(), player.userId), 1) << "the runs are not kept as ghosts";

    const ClientState client = ReadClientState(dir / "game");
    ASSERT_TRUE(client.hasUser);
    EXPECT_EQ(client.user.UserId, player.userId);
    EXPECT_EQ(client.user.Trophy, trophy);
    EXPECT_EQ(client.user.Gold, gold);
    EXPECT_FALSE(client.user.InGame);
    // Both matches were played in one start of the game, so they count as one session.
    EXPECT_EQ(client.user.SessionCount, 1);
    EXPECT_EQ(client.queuedResults, 0);
}

TEST_F(GameFlow, AGameKilledDuringARaceLosesItAtTheNextStart) {
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    // The script ends by waiting for an object that never appears, which holds the game in the
    // race until the test kills it.
    const std::string killedRun =
        "wait-scene MenuScene 120\nwait 2\ntap PlayButton4\nwait-object NicknamePopup 10\n"
        "wait 1\ntap DoneButton\nwait-scene GameplayScene 60\nbot on\nwait 5\n"
        "wait-object TheGameIsKilledHere 3600\n";
    ASSERT_TRUE(game->Start(killedRun, "killed"));
    // Finding this step in the output shows that the race has been running for the scripted 5
    // seconds. The text must stay equal to the last step of killedRun.
    ASSERT_TRUE(game->WaitForOutput("(wait-object TheGameIsKilledHere 3600)", RUN_LIMIT_SECONDS))
        << game->Errors() << "\n"
        << game->Output();
    game->Kill();

    const ClientState killed = ReadClientState(dir / "game");
    ASSERT_TRUE(killed.hasUser);
    // The stored flag outlives the kill, and the next start can tell from it that a race was left
    // unfinished.
    EXPECT_TRUE(killed.user.InGame);
    EXPECT_EQ(killed.user.SessionCount, 1);
    const std::string userId = killed.user.UserId;
    EXPECT_TRUE(ReadServerMatches(server->Database(), userId).empty());

    // A player with trophies to lose: the next login brings the count from the server.
    constexpr int TROPHIES = 50;
    server->Stop();
    // With 0 trophies the forfeit would be invisible, as TrophiesAfter(0, 4) is still 0. From 50
    // it gives 30. The server is stopped while its database is edited.
    ASSERT_TRUE(SetServerTrophy(server->Database(), userId, TROPHIES));
    ASSERT_TRUE(server->Start(error)) << error;
    // The same game folder is used again, so this run finds the profile the killed one left
    // behind.
    RunToEnd("wait-scene MenuScene 120\nwait 3\nquit\n", "after-kill");

    const ClientState after = ReadClientState(dir / "game");
    EXPECT_FALSE(after.user.InGame);
    // One session from the killed run and two from this one.
    EXPECT_EQ(after.user.SessionCount, 3) << "the penalty pass counts the session again";
    EXPECT_EQ(after.user.Trophy, TrophiesAfter(TROPHIES, 4));
    EXPECT_EQ(after.queuedResults, 0) << "the forfeit is still waiting for upload";
    const std::vector<ServerMatch> matches = ReadServerMatches(server->Database(), userId);
    ASSERT_EQ(matches.size(), 1u);
    // A forfeit is stored as last place of four, and only the completed flag tells it from a race
    // finished fourth.
    EXPECT_EQ(matches[0].place, 4);
    EXPECT_EQ(matches[0].participants, 4);
    EXPECT_FALSE(matches[0].completed);
    const std::vector<ServerPlayer> players = ReadServerPlayers(server->Database());
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].trophy, TrophiesAfter(TROPHIES, 4)) << "the server did not apply the forfeit";
}

// A backend that is down, answers garbage or answers with an error at start: the loading bar waits, the
// account requests are retried with doubling waits, and once the real server is there the game goes on to
// the menu with a sound profile.
TEST(GameStart, ABrokenBackendIsWaitedForWithDoublingRetries) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // none: nothing listens
    };
    // The garbage body is exactly the 12 bytes its header announces, so the HTTP exchange succeeds
    // and only the JSON, cut off after the bracket, is bad.
    const Case cases[] = {
        {"down", std::nullopt},
        {"garbage",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 12\r\n"
         "Connection: close\r\n\r\n{\"success\":["},
        {"error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: close\r\n\r\noops!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = FreshDir(std::string("ABrokenBackend-") + c.name);
        // The server is built but not started: its port and URLs are already known, so the game
        // can be pointed at it while it is down.
        TestServer server(dir / "server");
        TestGame game(dir / "game", server.Url(), server.GeolocationUrl());
        std::optional<CannedServer> broken;
        if (c.answer) {
            // The canned server answers on the real server's own port, so it has to be stopped
            // before the real one starts.
            broken.emplace(server.Port(), *c.answer);
            ASSERT_TRUE(broken->Start());
        }
        std::string script = "wait-scene MenuScene 3600\nwait 1\nquit\n";
        // Inserted in front, so the picture is taken while the game is still waiting for a
        // backend.
        if (!c.answer) script.insert(0, "wait 0.5\nscreenshot " + Shot("start") + "\n");
        ASSERT_TRUE(game.Start(script, "start"));
        // Three failed attempts, then the real server comes up.
        ASSERT_TRUE(game.WaitForErrors("trying again in 4 s", RUN_LIMIT_SECONDS)) << game.Errors() << game.Output();
        if (broken) {
            // A lower bound, because each of the three failed attempts needs at least one answer.
            EXPECT_GE(broken->Answered(), 3);
            broken->Stop();
        }
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        std::optional<int> status = game.Wait(RUN_LIMIT_SECONDS);
        // No status means the time limit passed. The game is killed, and the comparison below then
        // fails with its output.
        if (!status) game.Kill();
        ASSERT_EQ(status, std::optional<int>(0)) << game.Errors() << "\n" << game.Output();

        const std::string log = game.Errors();
        std::size_t at = 0;
        for (const char* wait : {"trying again in 1 s", "trying again in 2 s", "trying again in 4 s"}) {
            // Each search starts where the last match was found, so the three waits must appear in
            // the order 1, 2, 4.
            at = log.find(wait, at);
            ASSERT_NE(at, std::string::npos) << "no \"" << wait << "\" in order in the log";
        }
        const ClientState client = ReadClientState(dir / "game");
        ASSERT_TRUE(client.hasUser) << "the stored profile is missing or does not match its digest";
        EXPECT_FALSE(client.user.UserId.empty());
        EXPECT_EQ(client.user.SessionCount, 1);
        EXPECT_FALSE(client.user.InGame);
        const std::vector<ServerPlayer> players = ReadServerPlayers(server.Database());
        // The failed attempts must not leave extra accounts: one player exists, and it is the one
        // the game stored.
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0].userId, client.user.UserId);
    }
}

}  // namespace
}  // namespace zk::e2e
