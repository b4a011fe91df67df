// The purchase client against a real zipkart-platform on loopback: the catalogue's prices, a purchase
// answered on the sheet, a late delivery, purchases an earlier run left unfinished, restore, and a platform
// that is not there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/platform/platform_purchase_service.h"
#include "engine/platform/purchase_sheet.h"
#include "platform/platform_app.h"
#include "tests/server/server_fixture.h"

namespace zk {
namespace {

using Json = nlohmann::json;

struct FakeSheet : PurchaseSheet {
    std::vector<PurchaseSheetRequest> shown;
    std::function<void(bool)> pending;
    void Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) override {
        shown.push_back(request);
        pending = std::move(done);
    }
    void Answer(bool buy) {
        auto done = std::move(pending);
        pending = nullptr;
        done(buy);
    }
};

struct Listener : PurchaseListener {
    bool initialized = false;
    std::optional<InitializationFailureReason> initFailure;
    std::vector<std::pair<std::string, std::string>> delivered;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failed;
    void OnInitialized() override { initialized = true; }
    void OnInitializeFailed(InitializationFailureReason reason) override { initFailure = reason; }
    void ProcessPurchase(const std::string& productId, const std::string& receipt) override {
        delivered.emplace_back(productId, receipt);
    }
    void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override {
        failed.emplace_back(productId, reason);
    }
};

const std::vector<ProductDefinition> PRODUCTS = {{"cliffdash.removeads", ProductType::NonConsumable},
                                                 {"zipkart.gold1", ProductType::Consumable},
                                                 {"zipkart.gold2", ProductType::Consumable}};

class PlatformPurchaseServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() / ("zk-purchase-client-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        settings.dataDir = dataDir.string();
        settings.listen = "127.0.0.1:0";
    }
    void TearDown() override {
        service.reset();
        platform.reset();
        std::filesystem::remove_all(dataDir);
    }
    void StartPlatform() {
        platform = std::make_unique<platform::PlatformApp>(settings);
        std::string error;
        ASSERT_TRUE(platform->Open(&error)) << error;
        ASSERT_TRUE(platform->Start(&error)) << error;
        url = "http://127.0.0.1:" + std::to_string(platform->Port()) + "/";
    }
    // A fresh client (a new run of the game) for `account`, initialised.
    void StartClient(const std::string& account = "ann") {
        service.reset();
        listener = Listener{};
        service = std::make_unique<PlatformPurchaseService>(url, account, http, sheet, answers);
        service->Initialize(PRODUCTS, &listener);
        Until([&] { return listener.initialized || listener.initFailure.has_value(); });
    }
    // Runs the main thread's part until `done` holds (or gives up after a generous while).
    template <typename F>
    void Until(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            http.Poll();
            answers.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Let the finish requests of what was delivered reach the platform.
        for (int i = 0; i < 200 && http.InFlight() > 0; ++i) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Runs until nothing is in flight or waiting (what the platform was asked has been answered).
    void Settle() {
        Until([&] { return http.InFlight() == 0 && answers.Empty(); });
    }
    Json Pending(const std::string& account) {
        auto answer = server::test::Send(platform->Port(), "POST", "/store/pending", Json{{"account", account}}.dump());
        return Json::parse(answer.body)["transactions"];
    }

    std::filesystem::path dataDir;
    platform::ServiceSettings settings;
    std::unique_ptr<platform::PlatformApp> platform;
    std::string url;
    CurlHttpClient http;
    AnswerQueue answers;
    FakeSheet sheet;
    Listener listener;
    std::unique_ptr<PlatformPurchaseService> service;
};

TEST_F(PlatformPurchaseServiceTest, InitialisedWithTheCataloguesPricesForTheGamesProductsOnly) {
    StartPlatform();
    StartClient();
    ASSERT_TRUE(listener.initialized);
    EXPECT_TRUE(service->IsInitialized());
    auto gold = service->GetProduct("zipkart.gold2");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->localizedPriceString, "$4.99");
    EXPECT_EQ(gold->type, ProductType::Consumable);
    EXPECT_EQ(service->GetProduct("cliffdash.removeads")->type, ProductType::NonConsumable);
    // The platform sells more packs than this game asked for: they are not the game's products.
    EXPECT_FALSE(service->GetProduct("zipkart.gold6"));
}

TEST_F(PlatformPurchaseServiceTest, APurchaseConfirmedOnTheSheetIsDeliveredOnceAndFinished) {
    StartPlatform();
    StartClient();
    service->Purchase("zipkart.gold1");
    Until([&] { return sheet.pending != nullptr; });
    ASSERT_EQ(sheet.shown.size(), 1u);
    EXPECT_EQ(sheet.shown[0].price, "$0.99");
    EXPECT_EQ(sheet.shown[0].account, "ann");
    // A second purchase while the sheet is up is refused.
    service->Purchase("zipkart.gold2");
    sheet.Answer(true);
    Until([&] { return !listener.delivered.empty() && !listener.failed.empty(); });
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "zipkart.gold1");
    Json receipt = Json::parse(listener.delivered[0].second);
    EXPECT_TRUE(receipt.contains("payload") && receipt.contains("signature"));
    ASSERT_EQ(listener.failed.size(), 1u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::ExistingPurchasePending);
    EXPECT_TRUE(Pending("ann").empty()) << "taken purchases are finished with the platform";

    // The next run gets nothing again.
    StartClient();
    Settle();
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PlatformPurchaseServiceTest, CancelledDeclinedAndUnknownPurchasesFailWithTheirReasons) {
    StartPlatform();
    StartClient();
    service->Purchase("zipkart.gold1");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(false);
    Until([&] { return !listener.failed.empty(); });
    service->Purchase("zipkart.gold9");
    Until([&] { return listener.failed.size() == 2; });
    ASSERT_EQ(listener.failed.size(), 2u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::UserCancelled);
    EXPECT_EQ(listener.failed[1].second, PurchaseFailureReason::ProductUnavailable);
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PlatformPurchaseServiceTest, ALatePurchaseArrivesWhenThePlatformDeliversIt) {
    settings.store.deliveryDelaySeconds = 1;
    StartPlatform();
    StartClient();
    service->Purchase("zipkart.gold2");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(true);
    Until([&] { return !listener.delivered.empty(); });
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "zipkart.gold2");
}

TEST_F(PlatformPurchaseServiceTest, APurchaseAnEarlierRunDidNotTakeIsDeliveredAtTheNextStart) {
    StartPlatform();
    StartClient();
    service->Purchase("zipkart.gold1");
    Until([&] { return sheet.pending != nullptr; });
    service->SetListener(nullptr);  // the game is gone before the receipt arrives
    sheet.Answer(true);
    Settle();
    ASSERT_EQ(Pending("ann").size(), 1u);

    StartClient();
    Until([&] { return !listener.delivered.empty(); });
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "zipkart.gold1");
    EXPECT_TRUE(Pending("ann").empty());
}

TEST_F(PlatformPurchaseServiceTest, RestoreDeliversTheAccountsAdRemovalToAFreshRun) {
    StartPlatform();
    StartClient("ann");
    service->Purchase("cliffdash.removeads");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(true);
    Until([&] { return !listener.delivered.empty(); });

    StartClient("ann");
    std::optional<bool> restored;
    service->RestoreTransactions([&](bool ok) { restored = ok; });
    Until([&] { return restored.has_value(); });
    EXPECT_EQ(restored, true);
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "cliffdash.removeads");

    StartClient("bob");
    restored.reset();
    service->RestoreTransactions([&](bool ok) { restored = ok; });
    Until([&] { return restored.has_value(); });
    EXPECT_EQ(restored, true);
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PlatformPurchaseServiceTest, APlatformThatIsNotThereLeavesTheStoreUninitialisedAndMayBeTriedAgain) {
    StartPlatform();
    const std::uint16_t port = platform->Port();
    platform.reset();
    StartClient();
    EXPECT_EQ(listener.initFailure, InitializationFailureReason::PurchasingUnavailable);
    EXPECT_FALSE(service->IsInitialized());
    service->Purchase("zipkart.gold1");
    Until([&] { return !listener.failed.empty(); });
    ASSERT_EQ(listener.failed.size(), 1u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::PurchasingUnavailable);

    // Once the platform is up, initialising the same service again works.
    settings.listen = "127.0.0.1:" + std::to_string(port);
    StartPlatform();
    service->Initialize(PRODUCTS, &listener);
    Until([&] { return listener.initialized; });
    EXPECT_TRUE(service->IsInitialized());
}

}  // namespace
}  // namespace zk
