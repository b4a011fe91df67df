// The social network end to end: the game, zipkart-server and zipkart-platform as built, on loopback, each
// test with fresh folders and free ports. Social accounts come from `zipkart-platform social-seed`; the
// server trusts the platform's token key through the settings `public-keys` prints; the game signs in on
// the platform's sheet by script. The game's log names the friend rows it shows and the pictures it draws.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

constexpr double SOCIAL_RUN_LIMIT_SECONDS = 600;

std::string SocialShot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_social_" + name + ".png")).string();
}

// Until the menu is there to be used: a later session of a data folder opens the tournament's leaderboard
// first.
std::string Menu(bool laterSession) {
    return std::string("wait-scene MenuScene 120\nwait 1\n") +
           (laterSession ? "wait-object LeaderboardPopup 10\nwait 0.5\ntap CloseButton\nwait 1\n" : "");
}

// From the menu into the social popup, then a sign-in on the platform's sheet as its account `n`.
std::string SignInFromSocialPopup(int n, bool laterSession, const std::string& sheetShot = "") {
    std::string script = Menu(laterSession) +
                         "tap SocialButton\nwait-object ConnectButton 10\nwait 0.5\n"
                         "tap ConnectButton\nwait-object SocialSignInSheet 30\nwait 0.5\n";
    if (!sheetShot.empty()) script += "screenshot " + SocialShot(sheetShot) + "\n";
    return script + "tap SocialAccount" + std::to_string(n) + "\n";
}

class SocialFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        platform = std::make_unique<TestPlatform>(root / "platform");
        std::string output;
        ASSERT_TRUE(platform->SocialSeed(3, true, output)) << output;
        std::string error;
        ASSERT_TRUE(platform->Start(error)) << error;
        server = std::make_unique<TestServer>(root / "server");
        server->SetExtraSettings(platform->TrustSettings());
        ASSERT_TRUE(server->Start(error)) << error;
    }
    // A game run on `dataDir` as platform account `device`; its exit status.
    std::optional<int> Run(const std::filesystem::path& dataDir, const std::string& device, const std::string& script,
                           const std::string& name = "run") {
        TestGame game(dataDir, server->Url(), server->GeolocationUrl());
        game.UsePlatform(platform->Url(), device);
        game.SetExtraSettings(R"({"platform": {"socialNetwork": "platform"}})");
        if (!game.Start(script, name)) return std::nullopt;
        auto status = game.Wait(SOCIAL_RUN_LIMIT_SECONDS);
        if (status != 0) ADD_FAILURE() << name << ": " << game.Errors().substr(0, 4000);
        lastLog = game.Log();
        return status;
    }
    void SetTrophy(const std::string& userId, int trophy) {
        server->Stop();
        ASSERT_TRUE(SetServerTrophy(server->Database(), userId, trophy));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    // How often the game's log (of every run in the folder) holds `line`.
    static int Count(const std::string& log, const std::string& line) {
        int n = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    }

    std::filesystem::path root;
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<TestServer> server;
    std::string lastLog;
};

TEST_F(SocialFlowTest, TwoFriendsWhoBothPlaySeeEachOtherWithTrophiesAndPictures) {
    const auto annDir = root / "ann", benDir = root / "ben";
    ASSERT_EQ(Run(annDir, "ann-phone",
                  SignInFromSocialPopup(1, false, "sign_in_sheet") + "wait-object FriendListItem1 60\n"
                                                                     "wait 2\nquit\n"),
              0);
    const auto ann = ReadClientState(annDir).user;
    ASSERT_TRUE(ann.IsFbLoggedIn);
    EXPECT_EQ(Count(lastLog, "Friend row 1: " + ann.NickName + " 0 (me)"), 1) << "no friend plays yet";
    SetTrophy(ann.UserId, 240);

    ASSERT_EQ(Run(benDir, "ben-phone",
                  SignInFromSocialPopup(2, false) + "wait-object FriendListItem2 60\nwait 3\nscreenshot " +
                      SocialShot("popup_with_friend") + "\nquit\n"),
              0);
    const auto ben = ReadClientState(benDir).user;
    ASSERT_TRUE(ben.IsFbLoggedIn);
    EXPECT_EQ(Count(lastLog, "Friend row 1: " + ann.NickName + " 240\n"), 1) << lastLog.substr(0, 3000);
    EXPECT_EQ(Count(lastLog, "Friend row 2: " + ben.NickName + " 0 (me)"), 1);
    EXPECT_EQ(Count(lastLog, "Friend picture shown: row 1"), 1);
    EXPECT_EQ(Count(lastLog, "Friend picture shown: row 2"), 1);

    // Ann's next run: still signed in (the platform kept the session), Ben below her, each once.
    ASSERT_EQ(Run(annDir, "ann-phone", Menu(true) + "tap SocialButton\nwait-object FriendListItem2 60\nwait 2\nquit\n",
                  "again"),
              0);
    // This run's rows: those after its friends query (the log holds every run in the folder).
    const std::string again = lastLog.substr(lastLog.rfind("Getting facebook friends from facebook"));
    EXPECT_EQ(Count(again, "Friend row 1: " + ann.NickName + " 240 (me)"), 1);
    EXPECT_EQ(Count(again, "Friend row 2: " + ben.NickName + " 0\n"), 1);
    EXPECT_EQ(Count(again, "Friend row 3:"), 0) << "the third account does not play";
}

TEST_F(SocialFlowTest, SigningInOnASecondDeviceHandsTheRecordOverAndTheFirstKeepsPlaying) {
    const auto first = root / "first", second = root / "second";
    ASSERT_EQ(Run(first, "phone", SignInFromSocialPopup(1, false) + "wait-object FriendListItem1 60\nwait 1\nquit\n"),
              0);
    const auto owner = ReadClientState(first).user;
    ASSERT_TRUE(owner.IsFbLoggedIn);
    SetTrophy(owner.UserId, 180);

    // A fresh data folder on another platform account: connect in the settings, then OK in the alert.
    ASSERT_EQ(Run(second, "tablet",
                  Menu(false) +
                      "tap SettingsButton\nwait-object FbConnectButton 10\nwait 0.5\n"
                      "tap FbConnectButton\nwait-object SocialSignInSheet 30\nwait 0.5\ntap SocialAccount1\n"
                      "wait-object OkButton 60\nwait 1\nscreenshot " +
                      SocialShot("alert") +
                      "\ntap OkButton\nwait-scene StarterScene 30\nwait-scene MenuScene 120\nwait 3\nquit\n"),
              0);
    const auto moved = ReadClientState(second).user;
    EXPECT_EQ(moved.UserId, owner.UserId);
    EXPECT_EQ(moved.Trophy, 180);
    EXPECT_EQ(moved.NickName, owner.NickName);
    EXPECT_TRUE(moved.IsFbLoggedIn);
    EXPECT_TRUE(moved.IsPasswordNew);

    // The first device logs in with its own password as before.
    ASSERT_EQ(Run(first, "phone", "wait-scene MenuScene 120\nwait 2\nquit\n", "again"), 0);
    const auto kept = ReadClientState(first).user;
    EXPECT_EQ(kept.UserId, owner.UserId);
    EXPECT_EQ(kept.Trophy, 180);
}

TEST_F(SocialFlowTest, TheAlertClosedKeepsTheRecordAndOkRestartsIntoTheOther) {
    const auto other = root / "other", mine = root / "mine";
    ASSERT_EQ(Run(other, "phone", SignInFromSocialPopup(1, false) + "wait-object FriendListItem1 60\nwait 1\nquit\n"),
              0);
    const auto owner = ReadClientState(other).user;
    SetTrophy(owner.UserId, 320);
    ASSERT_EQ(Run(mine, "tablet", "wait-scene MenuScene 120\nwait 2\nquit\n", "first"), 0);
    const auto before = ReadClientState(mine).user;
    ASSERT_NE(before.UserId, owner.UserId);

    ASSERT_EQ(
        Run(mine, "tablet",
            SignInFromSocialPopup(1, true) + "wait-object FacebookAlertPopup 60\nwait 1\ntap CloseButton\nwait 1\n"
                                             "tap SocialButton\nwait-object ConnectButton 10\nwait 0.5\nquit\n",
            "declined"),
        0);
    const auto declined = ReadClientState(mine).user;
    EXPECT_EQ(declined.UserId, before.UserId);
    EXPECT_EQ(declined.Password, before.Password);
    EXPECT_FALSE(declined.IsFbLoggedIn);

    ASSERT_EQ(Run(mine, "tablet",
                  SignInFromSocialPopup(1, false) +
                      "wait-object FacebookAlertPopup 60\nwait 1\ntap OkButton\nwait-scene StarterScene 30\n" +
                      "wait-scene MenuScene 120\nwait 3\nquit\n",
                  "switched"),
              0);
    const auto switched = ReadClientState(mine).user;
    EXPECT_EQ(switched.UserId, owner.UserId);
    EXPECT_EQ(switched.Trophy, 320);
    EXPECT_TRUE(switched.IsFbLoggedIn);
}

}  // namespace
}  // namespace zk::e2e
