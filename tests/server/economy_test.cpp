// buy-car, the gifts, purchase validation, and the ledger under concurrent changes.

#include <gtest/gtest.h>

#include <thread>

#include "common/crypto.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

class EconomyTest : public ServerFixture {
  protected:
    // Enough for car 1 at 1000 but not for a second car from what is left, which the status test
    // relies on.
    void Configure(ServerSettings& s) override { s.economy.startGold = 1200; }
    BuyCarResponseDTO Buy(const Player& player, int carId) {
        BuyCarRequestDTO request;
        request.carId = carId;
        return Verified<BuyCarResponseDTO>(player, Signed(player, "/dune/buy-car", request));
    }
    // The status tells whether the receipt was credited, and the value carries the player's gold
    // afterwards, also when nothing was credited.
    PurchaseResponseDTO Purchase(const Player& player, const std::string& productId, const std::string& receipt) {
        PurchaseRequestDTO request;
        request.productId = productId;
        request.receipt = receipt;
        return Verified<PurchaseResponseDTO>(player, Signed(player, "/dune/purchase-v2", request));
    }
    // Sum of ledger deltas and the last recorded balance must both equal the stored gold.
    void ExpectLedgerMatches(const Player& player) {
        // The sum can match only if the starting gold is booked as an entry too: 1200 at the start
        // and -1000 for car 1 give the stored 200.
        auto ledger = Ledger(player.id);
        EXPECT_EQ(ledger.sum, ledger.gold);
        EXPECT_EQ(ledger.lastBalance, ledger.gold);
    }
};

// The statuses are 1 for bought, 0 for too little gold, -1 for a car already owned and -2 for an
// id outside the table. Car 0 counts as owned from the start, and only the first purchase may
// change the gold.
TEST_F(EconomyTest, BuyCarStatuses) {
    Player player = NewPlayer();
    auto bought = Buy(player, 1);  // 1000 of 1200
    EXPECT_EQ(bought.status, 1);
    EXPECT_EQ(bought.gold, 200);
    EXPECT_EQ(Buy(player, 1).status, -1);
    EXPECT_EQ(Buy(player, 0).status, -1);
    auto poor = Buy(player, 2);
    EXPECT_EQ(poor.status, 0);
    EXPECT_EQ(poor.gold, 200);
    EXPECT_EQ(Buy(player, 99).status, -2);
    EXPECT_EQ(Buy(player, -1).status, -2);
    EXPECT_EQ(Login(player).carInventory, (std::vector<int>{0, 1}));
    ExpectLedgerMatches(player);
}

// Three claims: one paid at once, one refused before its time and one paid after the interval. The
// gold goes from 1200 to 1450 and stays there on the refused claim.
TEST_F(EconomyTest, FreeGiftOnItsInterval) {
    Player player = NewPlayer();
    auto first = Verified<ClaimFreeGiftResponseDTO>(player, Signed(player, "/dune/claim-free-gift", TokenDTO{}));
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.rewardedGold, 250);  // arena 1
    EXPECT_EQ(first.gold, 1450);
    EXPECT_EQ(first.currentTime, Now());
    EXPECT_EQ(first.nextFreeGiftTime, Now() + Settings().economy.freeGiftIntervalSeconds);
    // Not due: no gold, and the true times.
    auto early = Verified<ClaimFreeGiftResponseDTO>(player, Signed(player, "/dune/claim-free-gift", TokenDTO{}));
    EXPECT_EQ(early.rewardedGold, 0);
    EXPECT_EQ(early.gold, 1450);
    EXPECT_EQ(early.nextFreeGiftTime, first.nextFreeGiftTime);
    // The clock moves by exactly the interval, so the gift must be due at that very second and not
    // only after it.
    Advance(Settings().economy.freeGiftIntervalSeconds);
    auto again = Verified<ClaimFreeGiftResponseDTO>(player, Signed(player, "/dune/claim-free-gift", TokenDTO{}));
    EXPECT_EQ(again.rewardedGold, 250);
    EXPECT_EQ(Login(player).nextFreeGiftTime, again.nextFreeGiftTime);
    ExpectLedgerMatches(player);
}

// A claim without enough crowns is still a successful exchange that pays 0, so the same helper
// serves before and after the races.
TEST_F(EconomyTest, CrownGiftNeedsTenCrownsAndResetsThem) {
    Player player = NewPlayer();
    auto claim = [&] {
        return Verified<ClaimCrownGiftResponseDTO>(player, Signed(player, "/dune/claim-crown-gift", TokenDTO{}));
    };
    EXPECT_EQ(claim().rewardedGold, 0);
    MatchCompleteRequestDTO races;
    // Four first places go up in one request. The last argument differs in each, which keeps them
    // four separate results, and together they bring the level to the 10 that the gift needs.
    for (int i = 0; i < 4; ++i) {
        races.result.push_back(CompletedRace(1, 2, 1, 10 + i));
    }
    EXPECT_EQ(Verified<MatchCompleteResponseDTO>(player, Signed(player, "/dune/match-complete", races)).crownLevel, 10);
    auto paid = claim();
    EXPECT_EQ(paid.rewardedGold, 1000);  // 750 + 250 × arena 1
    EXPECT_EQ(paid.crownLevel, 0);
    // The waiting time runs from the moment of the paid claim.
    EXPECT_EQ(paid.nextCrownGiftTime, Now() + Settings().economy.crownGiftIntervalSeconds);
    EXPECT_EQ(Login(player).crownLevel, 0);
    ExpectLedgerMatches(player);
}

// Status 1 means credited, 0 a transaction already used and -1 a receipt that is not accepted.
// Only the first purchase changes the gold, from 1200 to 2200.
TEST_F(EconomyTest, PurchasesAreCreditedOnceAndForgeriesRejected) {
    Player player = NewPlayer();
    auto ok = Purchase(player, "zipkart.gold1", SignedReceipt("zipkart.gold1", "tx-1"));
    EXPECT_EQ(ok.status, 1);
    EXPECT_EQ(ok.value, 2200);
    // Reused by the same or another player.
    EXPECT_EQ(Purchase(player, "zipkart.gold1", SignedReceipt("zipkart.gold1", "tx-1")).status, 0);
    // Transactions are remembered across players: the second player is refused as well and keeps
    // the starting 1200.
    Player other = NewPlayer();
    auto reused = Purchase(other, "zipkart.gold1", SignedReceipt("zipkart.gold1", "tx-1"));
    EXPECT_EQ(reused.status, 0);
    EXPECT_EQ(reused.value, 1200);
    // Forged: another key, a receipt for a cheaper pack sent for a dearer one, garbage, a tampered payload.
    const char* otherKey = "0000000000000000000000000000000000000000000000000000000000000001";
    // A valid receipt is decoded, its transaction id swapped for another of the same length, and
    // the result encoded again below. The text stays well formed, but the signature no longer
    // belongs to it.
    std::string tampered = *crypto::Base64Decode(SignedReceipt("zipkart.gold1", "tx-2"));
    tampered.replace(tampered.find("tx-2"), 4, "tx-3");
    // The last entry names the same product in the request and in the receipt and is signed with
    // the usual key, so it is the product itself that is refused.
    const std::vector<std::pair<std::string, std::string>> forged = {
        {"zipkart.gold1", SignedReceipt("zipkart.gold1", "tx-9", otherKey)},
        {"zipkart.gold6", SignedReceipt("zipkart.gold1", "tx-10")},
        {"zipkart.gold1", "not base64!"},
        {"zipkart.gold1", crypto::Base64Encode("{}")},
        {"zipkart.gold1", crypto::Base64Encode(tampered)},
        {"cliffdash.removeads", SignedReceipt("cliffdash.removeads", "tx-11")},
    };
    for (const auto& [product, receipt] : forged) {
        auto answer = Purchase(player, product, receipt);
        EXPECT_EQ(answer.status, -1) << product;
        EXPECT_EQ(answer.value, 2200);
    }
    ExpectLedgerMatches(player);
}

TEST_F(EconomyTest, ConcurrentChangesOfOneBalanceStayConsistent) {
    Player player = NewPlayer();
    // 10 purchases of 1000 and 15 car purchases racing: every car can be paid once the gold is there,
    // no balance goes negative, and the ledger adds up.
    std::vector<std::thread> threads;
    std::atomic<int> carsBought{0};
    for (int t = 0; t < 10; ++t) {
        // The thread number is captured by value because the loop goes on changing it. It makes
        // each transaction id unique, so all ten purchases must be credited.
        threads.emplace_back(
            [&, t] { Purchase(player, "zipkart.gold1", SignedReceipt("zipkart.gold1", "tx-c" + std::to_string(t))); });
        // Each thread tries two cars: 1 and 4 for t = 0, 2 and 5 for t = 1, 3 and 6 for t = 2,
        // then over again. At least three threads compete for each car, and one at most may get
        // it.
        threads.emplace_back([&, t] {
            for (int car = 1 + t % 3; car <= 6; car += 3)
                if (Buy(player, car).status == 1) ++carsBought;
        });
    }
    for (auto& thread : threads) thread.join();
    auto login = Login(player);
    EXPECT_GE(login.gold, 0);
    // The one extra is car 0. Selling a car twice would raise the counter but not the inventory,
    // so the two would part here.
    EXPECT_EQ(login.carInventory.size(), static_cast<std::size_t>(1 + carsBought.load()));
    int spent = 0;
    for (int car : login.carInventory) spent += Settings().config.carConfigs[static_cast<std::size_t>(car)].price;
    // Which cars were sold depends on timing, so the expected gold is worked out from the final
    // inventory. Had only car 1 been sold for 1000, 10200 would remain. Car 0 is in the sum too,
    // so its price has to be zero.
    EXPECT_EQ(login.gold, 1200 + 10 * 1000 - spent);
    ExpectLedgerMatches(player);
}

}  // namespace
}  // namespace zk::server::test
