// The garage's rules about the player: which cars are owned, what each tile shows, and what a buy-car answer
// does to the player record (the server's answer always wins; a failed answer changes nothing).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/config/config_controller.h"
#include "game/economy/car_purchase.h"
#include "game/economy/garage_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

// Connects a real player record to a real garage, so each test changes the record or applies a
// server answer and then reads the result back.
class GarageRulesTest : public testing_support::ProfileFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below already use its user and
        // store.
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        config = std::make_unique<ConfigController>(*store);
        config->Init(0);
        garage = std::make_unique<GarageController>(*config, ShippedCarTemplates());
        // The callbacks read the record at each call. A test can therefore change the inventory or
        // the selected car and see new tile states without setting the player again.
        garage->SetPlayer({[this] { return user->GetUserTrophy(); }, [this] { return user->GetUserMaxReachedTrophy(); },
                           [this] { return user->GetSelectedCarId(); }, [this] { return user->GetCarInventory(); },
                           [](int) { return 1; }});
    }
    // Declared before the garage, which was built from this configuration. Members are destroyed
    // in reverse order, so the garage goes first.
    std::unique_ptr<ConfigController> config;
    std::unique_ptr<GarageController> garage;
};

TEST_F(GarageRulesTest, TilesShowOwnershipAndSelectionAndCarZeroIsEveryonesOwn) {
    // Car 0 has no arena of its own number and falls to arena 1; car 7 keeps 7.
    EXPECT_EQ(GarageController::GetArenaOfCar(0), 1);
    EXPECT_EQ(GarageController::GetArenaOfCar(7), 7);
    // A new player: nothing bought, car 0 selected.
    EXPECT_TRUE(garage->IsCarPurchased(0));
    EXPECT_EQ(garage->GetTileState(0), GarageTileState::Selected);
    EXPECT_EQ(garage->GetTileState(3), GarageTileState::ForSale);

    // Car 0 is left out of the inventory on purpose: once car 9 is selected it must still show as
    // Owned, not ForSale. Car 9 is both owned and selected, and Selected wins.
    user->SetCarInventory({3, 9});
    user->SetSelectedCarId(9);
    const struct {
        int car;
        GarageTileState state;
    } cases[] = {{0, GarageTileState::Owned},
                 {3, GarageTileState::Owned},
                 {9, GarageTileState::Selected},
                 {1, GarageTileState::ForSale},
                 {15, GarageTileState::ForSale}};
    for (const auto& c : cases) {
        EXPECT_TRUE(garage->IsCarUnlocked(c.car)) << "every car is unlocked in this configuration";
        EXPECT_EQ(garage->GetTileState(c.car), c.state) << "car " << c.car;
    }
}

// The "failed" row carries a SUCCESSFUL status and 0 gold, so it passes only if the success flag
// is judged before either of them. Both refusals still replace the gold: NOT_ENOUGH_GOLD turns
// 1500 into 900 while the car stays unsold.
TEST_F(GarageRulesTest, BuyAnswersChangeTheRecordByTheirStatusAndGoldIsAlwaysTheServers) {
    struct Case {
        const char* name;
        bool success;
        BuyCarStatus status;
        int gold;
        BuyCarAnswerEffect effect;
        bool owned;
    } cases[] = {
        {"bought", true, BuyCarStatus::SUCCESSFUL, 400, BuyCarAnswerEffect::Bought, true},
        {"already bought elsewhere", true, BuyCarStatus::ALREADY_BOUGHT, 1300, BuyCarAnswerEffect::Bought, true},
        {"server says too poor", true, BuyCarStatus::NOT_ENOUGH_GOLD, 900, BuyCarAnswerEffect::Refused, false},
        {"no such car", true, BuyCarStatus::INVALID_ITEM, 1500, BuyCarAnswerEffect::Refused, false},
        {"failed", false, BuyCarStatus::SUCCESSFUL, 0, BuyCarAnswerEffect::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one player, so the record is put back before each of them.
        user->SetCarInventory({4});
        user->SetSelectedCarId(4);
        user->SetGold(1500);
        int inventoryEvents = 0;
        // Subscribed after the inventory was reset, so only events from applying the answer are
        // counted.
        Subscription counting = user->OnCarInventoryUpdated.Subscribe([&] { ++inventoryEvents; });
        BuyCarResponseDTO answer;
        answer.success = c.success;
        answer.status = static_cast<int>(c.status);
        answer.gold = c.gold;
        EXPECT_EQ(ApplyBuyCarAnswer(*user, 7, answer), c.effect);
        EXPECT_EQ(user->GetGold(), c.success ? c.gold : 1500);
        EXPECT_EQ(user->GetCarInventory(), c.owned ? std::vector<int>({4, 7}) : std::vector<int>({4}));
        // A bought car is also selected at once, so the selection moves from 4 to 7; otherwise it
        // stays at 4.
        EXPECT_EQ(user->GetSelectedCarId(), c.owned ? 7 : 4);
        EXPECT_EQ(inventoryEvents, c.owned ? 1 : 0);
    }
    // A second ALREADY_BOUGHT for an owned car keeps the inventory free of doubles.
    BuyCarResponseDTO again;
    again.success = true;
    again.status = static_cast<int>(BuyCarStatus::ALREADY_BOUGHT);
    again.gold = 100;
    // Car 4 is already in the inventory that the last case left as {4}. The answer still counts as
    // Bought, but must not turn it into {4, 4}.
    EXPECT_EQ(ApplyBuyCarAnswer(*user, 4, again), BuyCarAnswerEffect::Bought);
    EXPECT_EQ(user->GetCarInventory(), std::vector<int>({4}));
}

}  // namespace
}  // namespace zk
