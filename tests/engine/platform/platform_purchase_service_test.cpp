// The purchase client against a real zipkart-platform on loopback: the catalogue's prices, a purchase
// answered on the sheet, a late delivery, purchases an earlier run left unfinished, restore, and a platform
// that is not there.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/platform/platform_purchase_service.h"
#include "engine/platform/purchase_sheet.h"
#include "tests/engine/platform/game_side.h"
#include "tests/platform/in_process_platform.h"
#include "tests/server/server_fixture.h"

namespace zk {
namespace {

using Json = nlohmann::json;

// Puts a fake sheet and a recording listener around a real purchase client that talks over HTTP to
// a platform run inside the test. A purchase opens the sheet, which only stores its callback; the
// test answers it, and the outcome lands in the listener as a delivery or a failure. Start must
// come before StartClient, which connects to the url of that platform. Requests move on while
// Until or Settle polls, so the tests wait for the state a step should produce before they check
// it.
struct FakeSheet : PurchaseSheet {
    std::vector<PurchaseSheetRequest> shown;
    std::function<void(bool)> pending;
    void Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) override {
        shown.push_back(request);
        pending = std::move(done);
    }
    void Answer(bool buy) {
        auto done = std::move(pending);
        // Cleared before the call for two reasons: a moved-from std::function may still hold
        // something, and done may lead to another Show, whose new callback must not be wiped
        // afterwards. Tests also read a non-null pending as "the sheet is up".
        pending = nullptr;
        done(buy);
    }
};

// Keeps deliveries and failures in the order they came, so a test can check both how many there
// were and which was first. An empty initFailure means no failure was reported, which lets
// StartClient wait for either outcome.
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

// What the game asks the store for. Products outside this list are not the game's, even if the
// platform sells them: gold6 and gold9 serve as such cases below.
const std::vector<ProductDefinition> PRODUCTS = {{"cliffdash.removeads", ProductType::NonConsumable},
                                                 {"zipkart.gold1", ProductType::Consumable},
                                                 {"zipkart.gold2", ProductType::Consumable}};

class PlatformPurchaseServiceTest : public testing::Test,
                                    protected platform::test::InProcessPlatform,
                                    protected testing_support::GameSide {
  protected:
    // Destroys the client while the http client, sheet, answers and listener it was given still
    // exist.
    void TearDown() override { service.reset(); }
    // A fresh client (a new run of the game) for `account`, initialised.
    void StartClient(const std::string& account = "ann") {
        // The old client goes first, because it was given the address of the listener that the
        // next line empties. The listener keeps its address but loses its records, so later checks
        // see this run alone. The sheet is not emptied: shown goes on growing across runs.
        service.reset();
        listener = Listener{};
        service = std::make_unique<PlatformPurchaseService>(url, account, http, sheet, answers);
        service->Initialize(PRODUCTS, &listener);
        // Waits for success or failure, so a test with no platform gets past this point too and
        // can look at the reason.
        Until([&] { return listener.initialized || listener.initFailure.has_value(); });
    }
    // Runs the main thread's part until `done` holds, then lets the finish requests of what was delivered
    // reach the platform.
    template <typename F>
    void Until(F done) {
        GameSide::Until(done);
        // At most 200 rounds of 5 ms, about one second, so a request that never ends cannot hang
        // the test here. Without this wait a test could ask the platform for its pending purchases
        // before the finish request had arrived.
        for (int i = 0; i < 200 && http.InFlight() > 0; ++i) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Runs until nothing is in flight or waiting (what the platform was asked has been answered).
    void Settle() {
        Until([&] { return http.InFlight() == 0 && answers.Empty(); });
    }
    // Asks the platform directly, not through the client under test, so the answer shows the
    // platform's own record of unfinished purchases for the account.
    Json Pending(const std::string& account) {
        auto answer = server::test::Send(app->Port(), "POST", "/store/pending", Json{{"account", account}}.dump());
        return Json::parse(answer.body)["transactions"];
    }

    FakeSheet sheet;
    Listener listener;
    std::unique_ptr<PlatformPurchaseService> service;
};

TEST_F(PlatformPurchaseServiceTest, InitialisedWithTheCataloguesPricesForTheGamesProductsOnly) {
    Start();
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
    Start();
    StartClient();
    service->Purchase("zipkart.gold1");
    // The sheet does not open inside Purchase, so the test must wait for it before answering.
    Until([&] { return sheet.pending != nullptr; });
    ASSERT_EQ(sheet.shown.size(), 1u);
    EXPECT_EQ(sheet.shown[0].price, "$0.99");
    EXPECT_EQ(sheet.shown[0].account, "ann");
    // A second purchase while the sheet is up is refused.
    service->Purchase("zipkart.gold2");
    sheet.Answer(true);
    // The refusal of gold2 and the delivery of gold1 are separate answers, and the test waits for
    // both without relying on which comes first.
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
    Start();
    StartClient();
    service->Purchase("zipkart.gold1");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(false);
    // Waiting for the cancellation before the next purchase fixes the order: failed[0] is the
    // cancelled gold1, failed[1] the unknown gold9.
    Until([&] { return !listener.failed.empty(); });
    service->Purchase("zipkart.gold9");
    Until([&] { return listener.failed.size() == 2; });
    ASSERT_EQ(listener.failed.size(), 2u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::UserCancelled);
    EXPECT_EQ(listener.failed[1].second, PurchaseFailureReason::ProductUnavailable);
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PlatformPurchaseServiceTest, ALatePurchaseArrivesWhenThePlatformDeliversIt) {
    // Set before Start, so that the platform comes up with the delay already in force.
    settings.store.deliveryDelaySeconds = 1;
    Start();
    StartClient();
    service->Purchase("zipkart.gold2");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(true);
    Until([&] { return !listener.delivered.empty(); });
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "zipkart.gold2");
}

TEST_F(PlatformPurchaseServiceTest, APurchaseAnEarlierRunDidNotTakeIsDeliveredAtTheNextStart) {
    Start();
    StartClient();
    service->Purchase("zipkart.gold1");
    Until([&] { return sheet.pending != nullptr; });
    // The client lives on to pass the sheet's answer to the platform, but there is no listener
    // left to take the receipt, so the purchase must stay unfinished.
    service->SetListener(nullptr);  // the game is gone before the receipt arrives
    sheet.Answer(true);
    Settle();
    // Exactly one transaction is left: the purchase went through but was not finished. The second
    // run must deliver it and then leave this list empty.
    ASSERT_EQ(Pending("ann").size(), 1u);

    StartClient();
    Until([&] { return !listener.delivered.empty(); });
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "zipkart.gold1");
    EXPECT_TRUE(Pending("ann").empty());
}

TEST_F(PlatformPurchaseServiceTest, RestoreDeliversTheAccountsAdRemovalToAFreshRun) {
    Start();
    StartClient("ann");
    service->Purchase("cliffdash.removeads");
    Until([&] { return sheet.pending != nullptr; });
    sheet.Answer(true);
    Until([&] { return !listener.delivered.empty(); });

    // The first run took and finished its purchase, and the listener is empty again, so the single
    // delivery counted below belongs to this run.
    StartClient("ann");
    std::optional<bool> restored;
    service->RestoreTransactions([&](bool ok) { restored = ok; });
    Until([&] { return restored.has_value(); });
    EXPECT_EQ(restored, true);
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].first, "cliffdash.removeads");

    // Another account owns nothing, yet its restore still reports true: the flag says that the
    // request worked, not that something was delivered.
    StartClient("bob");
    // Without the reset the old answer would end the next wait at once.
    restored.reset();
    service->RestoreTransactions([&](bool ok) { restored = ok; });
    Until([&] { return restored.has_value(); });
    EXPECT_EQ(restored, true);
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(PlatformPurchaseServiceTest, APlatformThatIsNotThereLeavesTheStoreUninitialisedAndMayBeTriedAgain) {
    Start();
    // Read while the app still exists. The port is used again further down, so that the url the
    // client already holds leads to the restarted platform.
    const std::uint16_t port = app->Port();
    app.reset();
    StartClient();
    EXPECT_EQ(listener.initFailure, InitializationFailureReason::PurchasingUnavailable);
    EXPECT_FALSE(service->IsInitialized());
    service->Purchase("zipkart.gold1");
    Until([&] { return !listener.failed.empty(); });
    ASSERT_EQ(listener.failed.size(), 1u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::PurchasingUnavailable);

    // Once the platform is up, initialising the same service again works.
    settings.listen = "127.0.0.1:" + std::to_string(port);
    Start();
    // Called on the same service, not through StartClient, which would build a new one. The
    // listener still holds the earlier initFailure, so the wait below looks at initialized alone.
    service->Initialize(PRODUCTS, &listener);
    Until([&] { return listener.initialized; });
    EXPECT_TRUE(service->IsInitialized());
}

}  // namespace
}  // namespace zk
