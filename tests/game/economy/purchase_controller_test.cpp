// Purchases: the validation answer's rules as a table, then the controller with a scripted purchase
// service and backend — the persisted queue, its loop (one at a time, 2 s apart, first first), the answers
// that keep a purchase queued, the ad removal, and a hub restart handing the service to the new wrapper.

#include <optional>
#include <utility>
#include <vector>

#include "game/economy/purchase_answer.h"
#include "game/economy/purchase_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

// DecidePurchaseAnswer works on plain values, so the rules need no hub or store here. A purchase
// stays queued after a missing answer or status -2; the other rows remove it, the unknown status 7
// included.
TEST(PurchaseAnswerTest, EachAnswerDecidesTheEventTheGoldAndWhetherThePurchaseLeavesTheQueue) {
    struct Case {
        const char* name;
        bool success;
        int status;
        const char* itemType;
        // Empty means that no event is raised, and an empty `gold` below means that the balance is
        // left alone.
        std::optional<PurchaseStatus> event;
        int gain;
        std::optional<int> gold;
        bool removed;
        bool analytics;
    };
    // The player has 100 gold; the backend answers a total of 350 (or 40, lower than the local count).
    const Case cases[] = {
        {"no answer", false, 1, "gold", std::nullopt, 0, std::nullopt, false, false},
        {"backend error stays queued", true, -2, "gold", PurchaseStatus::ERROR, 0, std::nullopt, false, false},
        {"rejected", true, -1, "gold", PurchaseStatus::REJECTED, 0, std::nullopt, true, false},
        {"credited before", true, 0, "gold", PurchaseStatus::ALREADY_PURCHASED, 0, 350, true, false},
        {"successful", true, 1, "gold", PurchaseStatus::SUCCESSFUL, 250, 350, true, true},
        {"successful, not gold", true, 1, "", std::nullopt, 0, std::nullopt, true, false},
        {"unknown status", true, 7, "gold", std::nullopt, 0, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        PurchaseResponseDTO answer;
        answer.success = c.success;
        answer.status = c.status;
        // Each row carries the same total, so a row that expects no gold also shows that the value
        // is ignored for that status.
        answer.value = 350;
        // The gain is the backend's total less the local 100, so 350 gives 250. A purchase
        // credited before still sets the total to 350 but reports a gain of 0.
        auto outcome = DecidePurchaseAnswer(answer, c.itemType, 100);
        EXPECT_EQ(outcome.event, c.event) << c.name;
        EXPECT_EQ(outcome.gain, c.gain) << c.name;
        EXPECT_EQ(outcome.setGold, c.gold) << c.name;
        EXPECT_EQ(outcome.removeFromQueue, c.removed) << c.name;
        EXPECT_EQ(outcome.sendAnalytics, c.analytics) << c.name;
    }
    // The gain is not cut off at zero: a total of 40 against 100 local gold gives -60.
    PurchaseResponseDTO lower;
    lower.success = true;
    lower.status = 1;
    lower.value = 40;
    EXPECT_EQ(DecidePurchaseAnswer(lower, "gold", 100).gain, -60) << "the backend's total wins";
}

// A purchase service whose answers the test gives.
struct ScriptedService : PurchaseService {
    // Not owned. Deliveries go to whichever controller registered last.
    PurchaseListener* listener = nullptr;
    // Counts the starts, so a test can prove that a new controller did not start the running
    // service again.
    int initializations = 0;
    // Set by the tests alone; Initialize leaves it false, which allows a check of the time before
    // the store is ready.
    bool initialized = false;
    std::vector<std::string> purchases;
    void Initialize(std::vector<ProductDefinition> products, PurchaseListener* l) override {
        ++initializations;
        definitions = std::move(products);
        listener = l;
    }
    // Replaces the receiver without counting as a start.
    void SetListener(PurchaseListener* l) override { listener = l; }
    bool IsInitialized() const override { return initialized; }
    // Finds nothing until Initialize has supplied the definitions.
    std::optional<StoreProduct> GetProduct(std::string_view id) const override {
        for (const auto& d : definitions)
            if (d.id == id) return StoreProduct{d.id, d.type, "", "$1", true};
        return std::nullopt;
    }
    // Records the id and reports nothing back; a bought product arrives when the test calls
    // Deliver.
    void Purchase(std::string_view id) override { purchases.emplace_back(id); }
    bool SupportsRestore() const override { return true; }
    void RestoreTransactions(std::function<void(bool)> done) override { done(true); }
    std::vector<ProductDefinition> definitions;
};

class PurchaseControllerTest : public testing_support::ProfileFixture {
  protected:
    // Belongs to the fixture rather than to a hub, so its flag, counters and definitions survive
    // StartRun.
    ScriptedService service;
    PurchaseController* purchases = nullptr;
    std::vector<std::pair<PurchaseStatus, int>> ended;
    int begun = 0;
    std::vector<bool> removeAds;
    Subscription endSubscription, beginSubscription, removeSubscription;

    void SetUp() override {
        ProfileFixture::SetUp();
        StartPurchases();
    }
    // The purchase controller of a (new) hub on the same service, initialised.
    void StartPurchases() {
        // Loads the stored record first; after a StartRun this is what brings back the waiting
        // purchases and the ad removal.
        user->GetUserFromLocalData();
        purchases = &network->Owner().AddComponent<PurchaseController>();
        purchases->SetLinks({network, user, nullptr, &service});
        purchases->Init();
        endSubscription = purchases->OnPurchaseValidationEnd.Subscribe(
            [this](PurchaseStatus status, int gain) { ended.emplace_back(status, gain); });
        beginSubscription = purchases->OnPurchaseValidationBegin.Subscribe([this] { ++begun; });
        removeSubscription = purchases->OnRemoveAdsSuccess.Subscribe([this](bool ok) { removeAds.push_back(ok); });
        // Runs one frame, so tests begin with a controller that has been through an update and, in
        // a fresh run, an empty queue.
        Frame();
    }
    void Deliver(const std::string& productId, const std::string& receipt) {
        service.listener->ProcessPurchase(productId, receipt);
    }
    void AnswerPurchase(int status, int value) {
        // The helper returns here if no validation is pending, so an answer is never given to some
        // other request.
        ASSERT_TRUE(PendingIs("purchase-v2"));
        // `value` is the player's total gold after the purchase, not the size of the pack.
        AnswerSigned(R"({"salt":"77","success":true,"status":)" + std::to_string(status) + R"(,"value":)" +
                     std::to_string(value) + "}");
    }
    std::size_t Queued() { return user->GetWaitingPurchaseRequestList().size(); }
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) Frame(0.1);
    }
};

TEST_F(PurchaseControllerTest, TheStoreStartsOnceWithEveryProductAndBuysOnlyKnownPacks) {
    ASSERT_EQ(service.initializations, 1);
    EXPECT_EQ(service.definitions.size(), 7u);
    EXPECT_FALSE(purchases->IsStoreInitialized());
    purchases->BuyGold(2);
    EXPECT_TRUE(service.purchases.empty()) << "not initialised: nothing is bought";

    // The flag goes up before the callback, so the service already reports itself ready when the
    // controller hears about it.
    service.initialized = true;
    service.listener->OnInitialized();
    EXPECT_TRUE(purchases->IsStoreInitialized());
    // Of these four calls two reach the service: there is no pack 7 or 0, and the ad removal goes
    // out under its own product id.
    purchases->BuyGold(2);
    purchases->BuyGold(7);
    purchases->BuyGold(0);
    purchases->BuyRemoveAds();
    EXPECT_EQ(service.purchases, (std::vector<std::string>{"zipkart.gold2", "cliffdash.removeads"}));
}

TEST_F(PurchaseControllerTest, QueuedPurchasesSurviveARestartAndAreValidatedInOrderTwoSecondsApart) {
    user->SetGold(100);
    Deliver("zipkart.gold1", "receipt-1");
    Deliver("zipkart.gold3", "receipt-3");
    EXPECT_EQ(Queued(), 2u);
    // The app dies before anything is validated; the next run finds both.
    http.pending.clear();
    // StartPurchases has to follow, because the new run needs its own controller and the queue
    // read back from the stored record.
    StartRun();
    StartPurchases();
    ASSERT_EQ(Queued(), 2u);
    Frame();
    ASSERT_TRUE(PendingIs("purchase-v2"));
    // The receipt travels in Base64, so the body is searched for the encoded text. Finding
    // receipt-1 shows that the oldest purchase goes first.
    EXPECT_NE(http.pending.front().request.body.find(crypto::Base64Encode("receipt-1")), std::string::npos);
    // A total of 600 against 100 local gold is a gain of 500, which the event below reports.
    AnswerPurchase(1, 600);
    EXPECT_EQ(user->GetGold(), 600);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(PurchaseStatus::SUCCESSFUL, 500));
    EXPECT_EQ(Queued(), 1u);

    // The two waits enclose the 2 s mark: after 1.8 s nothing may be sent, and after 2.2 s in all
    // the second purchase must be out.
    Frames(1.8);
    EXPECT_TRUE(http.pending.empty()) << "the next purchase waits 2 s";
    Frames(0.4);
    ASSERT_TRUE(PendingIs("purchase-v2"));
    EXPECT_NE(http.pending.front().request.body.find(crypto::Base64Encode("receipt-3")), std::string::npos);
    AnswerPurchase(1, 1600);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(begun, 2);
}

TEST_F(PurchaseControllerTest, ABackendErrorOrALostAnswerKeepsThePurchaseQueuedUntilTheBackendSettlesIt) {
    user->SetGold(100);
    Deliver("zipkart.gold2", "receipt-2");
    Frame();
    AnswerPurchase(-2, 100);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].first, PurchaseStatus::ERROR);
    EXPECT_EQ(Queued(), 1u) << "a paid purchase must not be dropped on a backend error";

    // A purchase that stays queued is retried after the same pause, without being delivered again
    // by the store.
    Frames(2.2);
    ASSERT_TRUE(PendingIs("purchase-v2"));
    http.Fail();
    EXPECT_EQ(Queued(), 1u);
    EXPECT_EQ(ended.size(), 1u) << "a lost answer raises nothing";

    // The answer to an earlier attempt was lost after the backend credited it: the total still arrives.
    Frames(2.2);
    // Status 0 settles the purchase: the balance becomes 350, but the event carries a gain of 0
    // because the credit belongs to an earlier attempt.
    AnswerPurchase(0, 350);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(ended.back(), std::make_pair(PurchaseStatus::ALREADY_PURCHASED, 0));
    EXPECT_EQ(user->GetGold(), 350);
}

TEST_F(PurchaseControllerTest, ARejectedReceiptIsDroppedAndCreditsNothing) {
    user->SetGold(100);
    Deliver("zipkart.gold6", "forged");
    Frame();
    // Unlike -2, a rejection is final: the purchase leaves the queue and the event is raised with
    // no gain.
    AnswerPurchase(-1, 100);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(user->GetGold(), 100);
    EXPECT_EQ(ended.back(), std::make_pair(PurchaseStatus::REJECTED, 0));
}

TEST_F(PurchaseControllerTest, TheAdRemovalIsGrantedOnTheDeviceAndRaisedAgainWhenDeliveredTwice) {
    Deliver("cliffdash.removeads", "receipt-ads");
    // The second delivery changes nothing in the record but still raises the event, so the store's
    // repeat is answered as well.
    Deliver("cliffdash.removeads", "receipt-ads");
    EXPECT_TRUE(user->IsAdsRemoved());
    EXPECT_EQ(removeAds, (std::vector<bool>{true, true}));
    EXPECT_EQ(Queued(), 0u) << "the ad removal needs no backend";
    // A product that is not in the list is ignored and never waits for validation.
    Deliver("zipkart.unknown", "x");
    EXPECT_EQ(Queued(), 0u);

    StartRun();
    StartPurchases();
    EXPECT_TRUE(user->IsAdsRemoved());
}

TEST_F(PurchaseControllerTest, AHubAfterARestartTakesOverTheRunningServiceWithoutStartingItAgain) {
    service.initialized = true;
    // The frame after Destroy lets the old controller go before the new one registers with the
    // service.
    engine->Destroy(*purchases);
    Frame();
    purchases = &network->Owner().AddComponent<PurchaseController>();
    purchases->SetLinks({network, user, nullptr, &service});
    purchases->Init();
    // Init finds the service already running and just takes over as its listener. The delivery
    // below confirms that, since it would otherwise not reach this controller's queue.
    EXPECT_EQ(service.initializations, 1);
    Deliver("zipkart.gold4", "receipt-4");
    EXPECT_EQ(Queued(), 1u) << "deliveries reach the live controller";
}

}  // namespace
}  // namespace zk
