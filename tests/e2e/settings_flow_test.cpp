// The settings and the update blocker in the whole game against a real zipkart-server: the sound switch
// stays off across a restart, a support ticket typed into the form reaches the server, and a server that
// requires a newer version blocks the game, at once and at every later start, offline too.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

constexpr double SETTINGS_RUN_LIMIT_SECONDS = 600;

std::string SettingsShot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_" + name + ".png")).string();
}

class SettingsFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        server = std::make_unique<TestServer>(dir / "server");
        game = std::make_unique<TestGame>(dir / "game", server->Url(), server->GeolocationUrl());
    }
    // Runs the game with `script` to its end; its exit status.
    std::optional<int> Run(const std::string& script, const std::string& runName) {
        EXPECT_TRUE(game->Start(script, runName));
        std::optional<int> status = game->Wait(SETTINGS_RUN_LIMIT_SECONDS);
        if (!status) game->Kill();
        return status;
    }

    std::filesystem::path dir;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<TestGame> game;
};

TEST_F(SettingsFlow, MuteSurvivesARestartAndASupportTicketReachesTheServer) {
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    const std::string first =
        "wait-scene MenuScene 120\nwait 2\ntap SettingsButton\nwait-object SettingsPopup 10\nwait 1\n"
        "tap AudioButton\nwait 1\nscreenshot " +
        SettingsShot("settings_muted") +
        "\n"
        "tap SupportButton\nwait-object SuggestionPopup 10\nwait 1\n"
        "type EmailInputField racer@example.com\ntype SuggestionInputField The hills are great, more please\n"
        "screenshot " +
        SettingsShot("suggestion") + "\ntap SendButton\nwait 3\nquit\n";
    ASSERT_EQ(Run(first, "mute"), std::optional<int>(0)) << game->Errors() << "\n" << game->Output();
    EXPECT_NE(game->Log().find("Success Support Request"), std::string::npos) << game->Log();
    EXPECT_NE(server->Stats().find("support tickets 1\n"), std::string::npos) << server->Stats();
    ClientState state = ReadClientState(dir / "game");
    ASSERT_TRUE(state.hasSettings);
    EXPECT_TRUE(state.audioMuted);

    ASSERT_EQ(Run("wait-scene MenuScene 120\nwait 1\nquit\n", "restart"), std::optional<int>(0)) << game->Errors();
    EXPECT_NE(game->Errors().find("Settings: audio muted"), std::string::npos) << game->Errors();
    EXPECT_TRUE(ReadClientState(dir / "game").audioMuted);
}

TEST_F(SettingsFlow, ANewerMinimumVersionBlocksTheGameNowAndAtEveryLaterStartOffline) {
    server->SetExtraSettings(R"({"minVersion": 30})");
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    // Play is covered: the search popup never comes, and the step that waits for it fails.
    const std::string blocked = "wait-scene MenuScene 120\nwait-object UpdateBlockerUI 10\nwait 1\nscreenshot " +
                                SettingsShot("update_blocker") +
                                "\ntap PlayButton4\nwait-object FindOpponentPopup 5\nquit\n";
    ASSERT_EQ(Run(blocked, "blocked"), std::optional<int>(8)) << game->Errors();
    EXPECT_NE(game->Errors().find("(wait-object FindOpponentPopup 5): no active object"), std::string::npos)
        << game->Errors();
    EXPECT_TRUE(ReadServerMatches(server->Database(), ReadClientState(dir / "game").user.UserId).empty());

    server->Stop();
    ASSERT_EQ(Run("wait-object UpdateBlockerUI 30\nwait 1\nquit\n", "offline"), std::optional<int>(0))
        << game->Errors();
}

// The backend's remote settings are asked for at start and again while the game runs: a change the server
// makes (here by a restart with other settings) reaches the running game, and the A/B value it brings is
// kept for the next start.
TEST_F(SettingsFlow, ARemoteSettingsChangeReachesARunningGame) {
    std::string error;
    server->SetExtraSettings(R"({"remoteSettings": {"AbTestValue": 1, "Timeout": 15}})");
    ASSERT_TRUE(server->Start(error)) << error;
    game->SetExtraSettings(R"({"remoteSettingsRefreshSeconds": 1})");
    ASSERT_TRUE(game->Start("wait-scene MenuScene 120\nwait-object TheGameIsStoppedHere 36000\n", "remote"));
    ASSERT_TRUE(game->WaitForErrors("AbTestValue: 1", SETTINGS_RUN_LIMIT_SECONDS)) << game->Errors();

    server->Stop();
    server->SetExtraSettings(R"({"remoteSettings": {"AbTestValue": 7}})");
    ASSERT_TRUE(server->Start(error)) << error;
    EXPECT_TRUE(game->WaitForErrors("AbTestValue: 7", SETTINGS_RUN_LIMIT_SECONDS)) << game->Errors();
    game->Kill();
    EXPECT_EQ(ReadClientState(dir / "game").abTestValue, 7);
}

}  // namespace
}  // namespace zk::e2e
