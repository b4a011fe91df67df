// Ads end to end: the game, zipkart-server and zipkart-platform as built, on loopback, each test with fresh
// folders and free ports, the game's ad networks served by the platform. A match's end page offers the video
// that doubles the race's gold on the server; an interstitial follows a match and none once ads are removed;
// with the ad networks down or slow the match plays on without an ad. The platform's record of each ad and
// the server's database are read afterwards.
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "engine/store/key_value_store.h"
#include "tests/e2e/flow_fixture.h"

namespace zk::e2e {
namespace {

constexpr const char* ADS_FROM_THE_PLATFORM = R"({"platform": {"adNetworks": "platform"}})";
// Segment 0 puts the device in no advertising test group: the first network with its default units.
constexpr int NO_TEST_GROUP_SEGMENT = 0;

std::string AdShot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_ads_" + name + ".png")).string();
}

// From the menu through one 4-car match to the end page. The run's first press of a play button asks for a
// nickname (left as the server gave it).
std::string ToEndPage(bool asksNickname) {
    std::string script = "tap PlayButton4\n";
    if (asksNickname) script += "wait-object NicknamePopup 10\nwait 1\ntap DoneButton\n";
    script += fmt::format("wait-object {} 60\nwait-scene GameplayScene 60\nbot on\n", LAST_REVEALED_OPPONENT);
    script += "wait-object MenuButton 400\n";
    return script;
}

// Back from the player's first race the menu opens the tournament tab once; joined, it stays shut.
std::string BackToMenu(bool firstRace) {
    std::string script = "wait-scene MenuScene 60\n";
    if (firstRace) script += "wait-object LeaderboardPopup 10\nwait 2\ntap LeaderboardPopup/CloseButton\n";
    return script + "wait 2\n";
}

class AdsFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        gameDir = root / "game";
        std::filesystem::create_directories(gameDir);
        // The device's advertising group comes from its stored segment, fixed here before the first start.
        KeyValueStore(gameDir / "store.db").SetInt("deviceUniqueSegment", NO_TEST_GROUP_SEGMENT);
    }
    void StartAll(const std::string& platformSettings = "{}") {
        platform = std::make_unique<TestPlatform>(root / "platform");
        std::string error;
        ASSERT_TRUE(platform->Start(error, platformSettings)) << error;
        const std::string trust = platform->TrustSettings();
        ASSERT_FALSE(trust.empty());
        server = std::make_unique<TestServer>(root / "server");
        server->SetExtraSettings(trust);
        ASSERT_TRUE(server->Start(error)) << error;
    }
    // Runs the game to the end of `script`; its exit status.
    std::optional<int> Run(const std::string& script, const std::string& platformUrl, const std::string& name) {
        TestGame game(gameDir, server->Url(), server->GeolocationUrl());
        game.UsePlatform(platformUrl, "ann");
        game.SetExtraSettings(ADS_FROM_THE_PLATFORM);
        if (!game.Start(script, name)) return std::nullopt;
        auto status = game.Wait(RUN_LIMIT_SECONDS);
        if (!status) game.Kill();
        if (status != 0) ADD_FAILURE() << name << ": " << game.Errors().substr(0, 4000) << "\n" << game.Output();
        return status;
    }
    std::filesystem::path PlatformDb() const { return root / "platform" / "zipkart-platform.db"; }
    ServerPlayer Player() {
        auto players = ReadServerPlayers(server->Database());
        return players.empty() ? ServerPlayer{} : players[0];
    }

    const AdSettings ids{};
    std::filesystem::path root;
    std::filesystem::path gameDir;
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<TestServer> server;
};

TEST_F(AdsFlowTest, TheEndPageOffersTheVideoAndWatchingItToTheEndDoublesTheRacesGoldOnTheServer) {
    StartAll();
    const std::string script = "wait-scene MenuScene 120\nwait 2\n" + ToEndPage(true) + "wait 1.2\nscreenshot " +
                               AdShot("offer") +
                               "\ntap RewardedVideoButtonAB\nwait-object RewardedVideoAd 30\nwait 6\n"
                               "screenshot " +
                               AdShot("rewarded_midway") +
                               "\nwait-object RewardedVideoAd/CloseButton 60\nwait 0.5\n"
                               "tap RewardedVideoAd/CloseButton\nwait 2\ntap MenuButton\n" +
                               BackToMenu(true) + "quit\n";
    ASSERT_EQ(Run(script, platform->Url(), "video"), 0);

    const ServerPlayer player = Player();
    const auto matches = ReadServerMatches(server->Database(), player.userId);
    ASSERT_EQ(matches.size(), 1u);
    const int gold = GoldFor(matches[0].place, TrophiesAfter(0, matches[0].place));
    EXPECT_EQ(matches[0].gold, 2 * gold) << "the watched video doubles the race's gold";
    EXPECT_EQ(player.gold, TestServer::START_GOLD + 2 * gold);
    EXPECT_EQ(ReadClientState(gameDir).user.Gold, TestServer::START_GOLD + 2 * gold);

    const PlatformAdCounts video = ReadPlatformAdCounts(PlatformDb(), ids.rewardedVideoUnitId);
    EXPECT_EQ(video.impressions, 1);
    EXPECT_EQ(video.rewards, 1);
    EXPECT_EQ(video.closes, 1);
    // The video spared the player that race's interstitial.
    EXPECT_EQ(ReadPlatformAdCounts(PlatformDb(), ids.interstitialUnitId).impressions, 0);
}

TEST_F(AdsFlowTest, AnInterstitialFollowsAMatchAndNoneOnceAdsAreRemoved) {
    StartAll();
    // One run: a match and its interstitial, then the ad removal bought and a second match without one.
    const std::string script =
        "wait-scene MenuScene 120\nwait 2\n" + ToEndPage(true) + "wait 7\ntap MenuButton\n" +
        "wait-object InterstitialAd 30\nwait 1\nscreenshot " + AdShot("interstitial") +
        "\nwait-object InterstitialAd/CloseButton 30\ntap InterstitialAd/CloseButton\n" + BackToMenu(true) +
        "tap StoreIcon\nwait 1\ntap RemoveAdsButton\nwait-object PurchaseSheet 30\nwait 0.5\ntap BuyButton\n"
        "wait 4\ntap HomeIcon\nwait 2\n" +
        ToEndPage(false) + "wait 7\ntap MenuButton\n" + BackToMenu(false) + "wait 5\nquit\n";
    ASSERT_EQ(Run(script, platform->Url(), "interstitial"), 0);
    ASSERT_TRUE(ReadClientState(gameDir).user.IsAdsRemoved);

    const PlatformAdCounts interstitials = ReadPlatformAdCounts(PlatformDb(), ids.interstitialUnitId);
    EXPECT_EQ(interstitials.impressions, 1) << "after the first match, none after the second";
    EXPECT_EQ(interstitials.closes, 1);
    // The menu's load at the start and the one after the shown ad; none once ads are removed.
    EXPECT_EQ(interstitials.loads, 2);
    const auto matches = ReadServerMatches(server->Database(), Player().userId);
    ASSERT_EQ(matches.size(), 2u);
    int trophy = 0;
    int gold = TestServer::START_GOLD;
    for (const ServerMatch& m : matches) {
        trophy = TrophiesAfter(trophy, m.place);
        gold += GoldFor(m.place, trophy);
    }
    EXPECT_EQ(Player().gold, gold) << "no video, no doubling";
}

TEST_F(AdsFlowTest, WithTheAdNetworksDownOrSlowTheMatchPlaysOnWithoutAnAd) {
    // Slower than the game waits for an ad; then not there at all.
    StartAll(R"({"ads": {"latencyMilliseconds": 20000}})");
    const std::string down = "http://127.0.0.1:" + std::to_string(FreePort()) + "/";
    for (const auto& [name, url] : {std::pair<std::string, std::string>{"slow", platform->Url()}, {"down", down}}) {
        SCOPED_TRACE(name);
        const std::string match = "wait-scene MenuScene 120\nwait 2\n" + ToEndPage(true) + "wait 7\ntap MenuButton\n" +
                                  BackToMenu(name == "slow") + "quit\n";
        ASSERT_EQ(Run(match, url, name), 0);
        const ClientState client = ReadClientState(gameDir);
        EXPECT_FALSE(client.user.InGame);
        EXPECT_EQ(client.queuedResults, 0) << "the race was committed and uploaded";
    }
    EXPECT_EQ(ReadPlatformAdCounts(PlatformDb(), ids.interstitialUnitId).impressions, 0);
    EXPECT_EQ(ReadPlatformAdCounts(PlatformDb(), ids.rewardedVideoUnitId).impressions, 0);
    // The fast runs race alike, so the server may take the second for a retry of the first: whatever it
    // kept, no gold was doubled.
    const auto matches = ReadServerMatches(server->Database(), Player().userId);
    ASSERT_FALSE(matches.empty());
    int trophy = 0;
    int gold = TestServer::START_GOLD;
    for (const ServerMatch& m : matches) {
        trophy = TrophiesAfter(trophy, m.place);
        gold += GoldFor(m.place, trophy);
    }
    EXPECT_EQ(Player().gold, gold) << "no video was offered, so nothing doubled";
}

}  // namespace
}  // namespace zk::e2e
