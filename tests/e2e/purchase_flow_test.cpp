// Purchases end to end: the game, zipkart-server and zipkart-platform as built, on loopback, each test with
// fresh folders and free ports. The server trusts the platform through the settings `public-keys` prints; the
// game buys through the platform's sheet by script, and the server's database and the game's store are read
// afterwards.
#include <csignal>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/build_settings.h"
#include "engine/store/key_value_store.h"
#include "game/profile/stored_record.h"
#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

constexpr double STORE_RUN_LIMIT_SECONDS = 900;
// Gold of "zipkart.gold2" in the server's default settings.
constexpr int PACK2_GOLD = 6000;

std::string StoreShot(const std::string& name) {
    return (ScreenshotDir() / ("e2e_store_" + name + ".png")).string();
}

// From the menu to the store page, then a purchase of `item` confirmed on the platform's sheet.
std::string BuyScript(const std::string& item, bool screenshots) {
    std::string script = "wait-scene MenuScene 120\nwait 1\ntap StoreIcon\nwait 1\n";
    if (screenshots) script += "screenshot " + StoreShot("page") + "\n";
    script += "tap " + item + "\nwait-object PurchaseSheet 30\nwait 0.5\n";
    if (screenshots) script += "screenshot " + StoreShot("sheet") + "\n";
    script += "tap BuyButton\n";
    return script;
}

class PurchaseFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        StartPlatform();
        server = std::make_unique<TestServer>(root / "server");
        server->SetExtraSettings(trust);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    void StartPlatform(const std::string& settings = "{}") {
        platform = std::make_unique<TestPlatform>(root / "platform");
        std::string error;
        ASSERT_TRUE(platform->Start(error, settings)) << error;
        trust = platform->TrustSettings();
        ASSERT_FALSE(trust.empty());
    }
    // A game run on `dataDir` as platform account `account`; its exit status.
    std::optional<int> Run(const std::filesystem::path& dataDir, const std::string& script,
                           const std::string& account = "ann", const std::string& name = "run") {
        TestGame game(dataDir, server->Url(), server->GeolocationUrl());
        game.UsePlatform(platform->Url(), account);
        if (!game.Start(script, name)) return std::nullopt;
        auto status = game.Wait(STORE_RUN_LIMIT_SECONDS);
        if (status != 0) ADD_FAILURE() << name << ": " << game.Errors().substr(0, 4000);
        return status;
    }
    int ServerGold(const std::string& userId) {
        for (const auto& p : ReadServerPlayers(server->Database()))
            if (p.userId == userId) return p.gold;
        return -1;
    }

    std::filesystem::path root;
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<TestServer> server;
    std::string trust;
};

TEST_F(PurchaseFlowTest, AGoldPackBoughtOnTheSheetIsCreditedOnceAndShown) {
    const auto dir = root / "game";
    ASSERT_EQ(Run(dir, BuyScript("GoldPack2", true) + "wait 6\nscreenshot " + StoreShot("after") + "\nquit\n"), 0);
    auto state = ReadClientState(dir);
    ASSERT_TRUE(state.hasUser);
    EXPECT_EQ(ServerGold(state.user.UserId), TestServer::START_GOLD + PACK2_GOLD);
    EXPECT_EQ(state.user.Gold, TestServer::START_GOLD + PACK2_GOLD);
    EXPECT_TRUE(state.user.WaitingPurchaseRequestList.empty());
}

TEST_F(PurchaseFlowTest, AGameKilledBeforeValidationCreditsThePurchaseAfterRestartOnce) {
    // The receipt arrives late, so the server can be taken away before the game asks it to validate.
    platform.reset();
    StartPlatform(R"({"store": {"deliveryDelaySeconds": 4}})");
    const auto dir = root / "game";
    TestGame game(dir, server->Url(), server->GeolocationUrl());
    game.UsePlatform(platform->Url(), "ann");
    ASSERT_TRUE(
        game.Start(BuyScript("GoldPack2", false) + "wait-object PurchaseValidatingPopup 100000\nwait 100000\n"));
    ASSERT_TRUE(game.WaitForOutput("(tap BuyButton)", STORE_RUN_LIMIT_SECONDS)) << game.Errors();
    server->Stop();
    ASSERT_TRUE(game.WaitForErrors("ProcessPurchase: PASS", 120)) << game.Errors();
    ASSERT_TRUE(game.WaitForErrors("PurchaseResponse: no answer", 120)) << game.Errors().substr(0, 2000);
    game.Kill();
    auto killed = ReadClientState(dir);
    ASSERT_EQ(killed.user.WaitingPurchaseRequestList.size(), 1u) << "the paid purchase was kept";

    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    EXPECT_EQ(ServerGold(killed.user.UserId), TestServer::START_GOLD) << "nothing was credited before";
    ASSERT_EQ(Run(dir, "wait-scene MenuScene 120\nwait 8\nquit\n", "ann", "restart"), 0);
    auto state = ReadClientState(dir);
    EXPECT_EQ(ServerGold(state.user.UserId), TestServer::START_GOLD + PACK2_GOLD);
    EXPECT_EQ(state.user.Gold, TestServer::START_GOLD + PACK2_GOLD);
    EXPECT_TRUE(state.user.WaitingPurchaseRequestList.empty());
    // Once: a further run changes nothing.
    ASSERT_EQ(Run(dir, "wait-scene MenuScene 120\nwait 6\nquit\n", "ann", "again"), 0);
    EXPECT_EQ(ServerGold(state.user.UserId), TestServer::START_GOLD + PACK2_GOLD);
}

TEST_F(PurchaseFlowTest, AReplayedOrAlteredReceiptCreditsNothing) {
    const auto dir = root / "game";
    ASSERT_EQ(Run(dir, BuyScript("GoldPack1", false) + "wait 6\nquit\n"), 0);
    auto bought = ReadClientState(dir);
    ASSERT_EQ(ServerGold(bought.user.UserId), TestServer::START_GOLD + 1000);

    // The one receipt the platform signed, queued again as it was, and once with its product changed.
    const auto receipts = ReadPlatformReceipts(root / "platform" / "zipkart-platform.db");
    ASSERT_EQ(receipts.size(), 1u);
    auto forged = nlohmann::json::parse(receipts[0]);
    std::string payload = forged["payload"];
    payload.replace(payload.find("gold1"), 5, "gold6");
    forged["payload"] = payload;
    User user = bought.user;
    for (const auto& [productId, receipt] :
         {std::pair<std::string, std::string>{"zipkart.gold1", receipts[0]}, {"zipkart.gold6", forged.dump()}}) {
        PurchaseRequestDTO waiting;
        waiting.productId = productId;
        waiting.receipt = receipt;
        waiting.itemType = "gold";
        user.WaitingPurchaseRequestList.push_back(waiting);
    }
    {
        KeyValueStore store(dir / "store.db");
        ASSERT_TRUE(WriteStoredRecordText(store, "current_user", BuildSettings{}, ToJson(user)));
    }
    ASSERT_EQ(Run(dir, "wait-scene MenuScene 120\nwait 10\nquit\n", "ann", "replay"), 0);
    auto state = ReadClientState(dir);
    EXPECT_TRUE(state.user.WaitingPurchaseRequestList.empty()) << "both answered and dropped";
    EXPECT_EQ(ServerGold(state.user.UserId), TestServer::START_GOLD + 1000);
    EXPECT_EQ(state.user.Gold, TestServer::START_GOLD + 1000);
}

TEST_F(PurchaseFlowTest, RemovedAdsHideTheButtonForGoodAndRestoreBringsThemBackOnAFreshProfile) {
    const auto dir = root / "game";
    // Once bought, the button is gone: tapping it is a step that cannot be done (status 8).
    const std::string tapAgain = "wait 4\ntap RemoveAdsButton\n";
    TestGame game(dir, server->Url(), server->GeolocationUrl());
    game.UsePlatform(platform->Url(), "ann");
    ASSERT_TRUE(game.Start(BuyScript("RemoveAdsButton", false) + tapAgain));
    EXPECT_EQ(game.Wait(STORE_RUN_LIMIT_SECONDS), 8);
    EXPECT_NE(game.Errors().find("RemoveAdsButton"), std::string::npos) << game.Errors().substr(0, 2000);
    EXPECT_TRUE(ReadClientState(dir).user.IsAdsRemoved);

    TestGame restarted(dir, server->Url(), server->GeolocationUrl());
    restarted.UsePlatform(platform->Url(), "ann");
    ASSERT_TRUE(
        restarted.Start("wait-scene MenuScene 120\nwait 1\ntap StoreIcon\nwait 1\ntap RemoveAdsButton\n", "restart"));
    EXPECT_EQ(restarted.Wait(STORE_RUN_LIMIT_SECONDS), 8) << "still hidden after a restart";

    // A fresh profile on the same platform account gets the ad removal back by restoring; another account
    // does not.
    const std::string restore =
        "wait-scene MenuScene 120\nwait 1\ntap SettingsButton\n"
        "wait-object SettingsPopup 10\nwait 1\ntap RestoreButton\nwait 5\nquit\n";
    ASSERT_EQ(Run(root / "fresh", restore, "ann", "fresh"), 0);
    EXPECT_TRUE(ReadClientState(root / "fresh").user.IsAdsRemoved);
    ASSERT_EQ(Run(root / "other", restore, "bob", "other"), 0);
    EXPECT_FALSE(ReadClientState(root / "other").user.IsAdsRemoved);
}

}  // namespace
}  // namespace zk::e2e
