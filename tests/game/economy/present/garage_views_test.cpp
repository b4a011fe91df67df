// The garage page and the car information popup over a scripted backend: what each tile and popup shows,
// buying with the server's answer as the truth, and failures that leave the record alone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/present/car_info_popup.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/no_gold_warning_popup.h"
#include "tests/game/match/present/match_view_fixture.h"

namespace zk {
namespace {

// Tests change the record through `user` or answer a pending request, then read the page and the
// popups back by object path.
class GarageViewsTest : public testing_support::MatchViewFixture {
  protected:
    void SetUp() override {
        MatchViewFixture::SetUp();
        StartGarage(1280, PresentMode::Headless);
    }
    // The garage page and the two popups on a screen `screenWidth` wide; the stored racer has 2000 gold and
    // owns car 2, which is selected.
    void StartGarage(int screenWidth, PresentMode mode) {
        StartViews(screenWidth, mode);
        user->SetCarInventory({2});
        // These callbacks read `user` at the moment they are called, so a test can change the
        // inventory or the selection later without calling SetPlayer again.
        garage->SetPlayer({[this] { return user->GetUserTrophy(); }, [this] { return user->GetUserMaxReachedTrophy(); },
                           [this] { return user->GetSelectedCarId(); }, [this] { return user->GetCarInventory(); },
                           [this](int trophy) { return ranks->GetRankOrder(trophy); }});
        EconomyLinks links;
        links.garage = garage.get();
        links.config = config;
        links.user = user;
        links.network = network;
        links.popups = popups;
        // Appends the id rather than setting a flag, so a test can tell one event from two.
        links.sendBuyCarEvent = [this](int carId) { buyCarEvents.push_back(carId); };
        GameObject& canvas = ui::CreateCanvas(*engine, "MenuCanvas", 0).Owner();
        GameObject& page = ui::CreateStretched(canvas, "GaragePage", {0, 0}, {1, 1}).Owner();
        BuildGaragePage(page, links);
        RegisterEconomyPopups(*engine, *popups, links);
        Seconds(0.1);
    }
    // The object at "Name/Child/…": the first active object of that name, then its children.
    GameObject* At(const std::string& path) const {
        // A path without a slash yields the named object itself. Otherwise everything after the
        // first slash goes to FindChild in one piece, so "GarageElement5/OrangeButton/Caption"
        // looks up "OrangeButton/Caption" under the tile.
        const std::size_t slash = path.find('/');
        GameObject* root = Find(path.substr(0, slash));
        return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    }
    // False for a missing object as well as for a hidden one, so a negative check also holds once
    // the whole popup is gone.
    bool Shown(const std::string& path) const {
        GameObject* object = At(path);
        return object && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        GameObject* object = At(path);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Null when no popup is active or the active one is of another type.
    CarInfoPopup* Info() const { return dynamic_cast<CarInfoPopup*>(popups->ActivePopup()); }
    // The ASSERT leaves only this helper when it fails; the calling test goes on and would then
    // use a null Info().
    void Open(int carId) {
        popups->ShowCarInfoPopup(carId);
        Seconds(0.4);
        ASSERT_NE(Info(), nullptr);
    }
    // Which of the tile's parts show.
    std::string TileShows(int carId) const {
        const std::string tile = "GarageElement" + std::to_string(carId) + "/";
        std::string shown;
        // Visible parts are joined with "+" in this order, so comparing with a single name also
        // proves that the other three are hidden. A tile showing two of them would read, for
        // example, "GreenButton+Lock".
        for (const char* part : {"GreenButton", "OrangeButton", "PurpleButton", "Lock"}) {
            if (Shown(tile + part)) shown += shown.empty() ? part : std::string("+") + part;
        }
        return shown;
    }
    void AnswerBuy(const std::string& status, int gold) {
        // The status is pasted into the JSON unquoted, so "1" arrives as the number 1. The gold is
        // the player's whole balance after the purchase, not the price.
        AnswerSigned(R"({"salt":"77","success":true,"status":)" + status + R"(,"gold":)" + std::to_string(gold) + "}");
        Frame();
    }

    std::vector<int> buyCarEvents;
};

TEST_F(GarageViewsTest, EveryCarHasATileThatFollowsTheInventoryAndTheSelection) {
    for (int car = 0; car < 16; ++car) {
        ASSERT_NE(Find("GarageElement" + std::to_string(car)), nullptr) << car;
        EXPECT_EQ(TextOf("GarageElement" + std::to_string(car) + "/TitleText"), garage->GetCarName(car));
    }
    // Car 0 is not in the inventory, which holds just car 2, yet its tile has the same button that
    // car 2 gets below when it is owned but no longer selected.
    EXPECT_EQ(TileShows(0), "PurpleButton");
    EXPECT_EQ(TileShows(2), "GreenButton");
    EXPECT_EQ(TileShows(5), "OrangeButton");
    // The price is 3,000 and the racer has 2,000: the tile offers the car anyway, and the shortage
    // shows up in the popup.
    EXPECT_EQ(TextOf("GarageElement5/OrangeButton/Caption"), "3,000");
    user->SetCarInventory({2, 5});
    user->SetSelectedCarId(5);
    // No frame runs between the two setters and this check, so the tiles have to be rebuilt within
    // the setters' own calls.
    EXPECT_EQ(TileShows(5), "GreenButton");
    EXPECT_EQ(TileShows(2), "PurpleButton");
}

TEST_F(GarageViewsTest, TheStatBarsShowEachLevelAgainstItsTable) {
    Open(1);
    const CarConfigDTO car = garage->GetCarConfig(1);
    // Both arrays must follow the popup's own stat order, since one index picks the level, the
    // table, the text and the bar.
    const int levels[] = {car.speed, car.acceleration, car.boostForce, car.boostStorage};
    const std::size_t tables[] = {config->SpeedLevelInfos().size(), config->AccelerationLevelInfos().size(),
                                  config->BoostForceLevelInfos().size(), config->BoostStorageLevelInfos().size()};
    for (int i = 0; i < CarInfoPopup::STATS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Info()->UpgradeLevelTexts[i]->text, std::to_string(levels[i]));
        // A full bar is 487 wide and stands for the last entry of the table; level 5 in a table of
        // 10 would give 243.5. The casts keep the division from being done in integers, which
        // would yield 0 for a level below the top.
        EXPECT_FLOAT_EQ(Info()->UpgradeProgressImages[i]->Size().x,
                        487.0f * static_cast<float>(levels[i]) / static_cast<float>(tables[i]));
        EXPECT_FLOAT_EQ(Info()->UpgradeProgressImages[i]->Size().y, 50.0f);
    }
}

TEST_F(GarageViewsTest, BuyingTakesTheServersAnswerOnceAndSelectsTheCar) {
    Open(1);
    EXPECT_TRUE(Shown("CarInfoPopup/BuyButton"));
    EXPECT_EQ(TextOf("CarInfoPopup/BuyButton/Caption"), "1,000");
    Tap("BuyButton");
    ASSERT_TRUE(PendingIs("buy-car"));
    EXPECT_TRUE(Shown("CarInfoPopup/Loading"));
    Tap("BuyButton");  // covered by the busy layer, and a second request would be a second purchase
    EXPECT_EQ(http.pending.size(), 1u);
    AnswerBuy("1", 1037);  // the server's balance, not 2000 - 1000
    EXPECT_EQ(user->GetGold(), 1037);
    // The new car goes to the end of the inventory, behind car 2, and is selected without a
    // further tap.
    EXPECT_EQ(user->GetCarInventory(), std::vector<int>({2, 1}));
    EXPECT_EQ(user->GetSelectedCarId(), 1);
    EXPECT_EQ(buyCarEvents, std::vector<int>({1}));
    EXPECT_TRUE(Shown("CarInfoPopup/SelectedButton"));
    EXPECT_FALSE(Shown("CarInfoPopup/BuyButton"));
    EXPECT_FALSE(Shown("CarInfoPopup/Loading"));
    EXPECT_EQ(TileShows(1), "GreenButton");

    // Selecting another owned car closes the popup and moves the green button.
    Open(2);
    Tap("SelectButton");
    Seconds(0.4);
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_EQ(user->GetSelectedCarId(), 2);
    EXPECT_EQ(TileShows(2), "GreenButton");
}

TEST_F(GarageViewsTest, ARefusedOrFailedPurchaseKeepsTheCarAndShortGoldSendsNothing) {
    Open(1);
    Tap("BuyButton");
    AnswerBuy("0", 800);  // NOT_ENOUGH_GOLD: the gold spent elsewhere shows
    EXPECT_EQ(user->GetGold(), 800);
    EXPECT_EQ(user->GetCarInventory(), std::vector<int>({2}));
    // The event follows the server's answer, not a successful purchase: this refusal counts, while
    // the request that fails at the end of the test adds nothing.
    EXPECT_EQ(buyCarEvents, std::vector<int>({1}));
    ASSERT_NE(Info(), nullptr) << "the popup stays open with its buttons rebuilt";
    EXPECT_TRUE(Shown("CarInfoPopup/BuyButton"));
    EXPECT_EQ(Info()->BuyButtonImage->color, Info()->RedButtonSprite.color) << "800 is short of 1,000";

    // With 800 gold against a price of 1,000 the shortage is settled on the device, so the warning
    // popup opens and no request is queued.
    Tap("BuyButton");
    Seconds(0.5);
    EXPECT_TRUE(http.pending.empty());
    EXPECT_NE(dynamic_cast<NoGoldWarningPopup*>(popups->ActivePopup()), nullptr);
    int storeRequests = 0;
    Subscription store = popups->OnOpenStoreTriggered.Subscribe([&] { ++storeRequests; });
    Tap("StoreButton");
    Seconds(0.4);
    EXPECT_EQ(storeRequests, 1);
    EXPECT_FALSE(popups->IsPopupActive());

    user->SetGold(1000);  // exactly the price: the normal face, and the request goes out
    Open(1);
    EXPECT_NE(Info()->BuyButtonImage->color, Info()->RedButtonSprite.color);
    Tap("BuyButton");
    ASSERT_TRUE(PendingIs("buy-car"));
    // Without an answer nothing about the player may change: gold, inventory and selection stay as
    // they were, and the connection popup takes the place of the car's.
    http.Fail();
    Seconds(0.5);
    EXPECT_EQ(popups->ActivePopup()->Owner().Name(), "NoConnectionPopup");
    EXPECT_EQ(user->GetGold(), 1000);
    EXPECT_EQ(user->GetCarInventory(), std::vector<int>({2}));
    EXPECT_EQ(user->GetSelectedCarId(), 2);
    EXPECT_EQ(buyCarEvents.size(), 1u) << "no event for a failed request";
}

TEST_F(GarageViewsTest, AnAnswerArrivingAfterThePopupClosedStillReachesTheRecord) {
    Open(1);
    Tap("BuyButton");
    ASSERT_TRUE(PendingIs("buy-car"));
    // The request is still pending when the popup goes away. Its answer handler therefore must not
    // rely on the popup, yet has to update the record and the tile behind it.
    popups->CloseActivePopup(true);
    Seconds(0.5);
    ASSERT_FALSE(popups->IsPopupActive());
    AnswerBuy("1", 1000);
    EXPECT_EQ(user->GetCarInventory(), std::vector<int>({2, 1}));
    EXPECT_EQ(user->GetGold(), 1000);
    EXPECT_EQ(TileShows(1), "GreenButton");
}

// The look at 16:9 and 19.5:9: the page and the popup for an owned, an affordable and an unaffordable car.
class GarageLookTest : public GarageViewsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        // The fixture only: the page starts at this test's size and mode, not at the default one.
        MatchViewFixture::SetUp();  // NOLINT(bugprone-parent-virtual-call)
        StartGarage(GetParam(), PresentMode::Offscreen);
    }
};

TEST_P(GarageLookTest, TilesAndPopupsFitTheirBoxes) {
    Shot("garage_page");
    // Comparing the list with an empty one, rather than testing a flag, makes a failure print the
    // entries that do not fit.
    EXPECT_EQ(testing_support::Overflowing(*Find("MenuCanvas")), std::vector<std::string>{});
    // The affordable and the unaffordable car both show BuyButton, so the check below treats them
    // alike; the difference in the button's face is left to the shots.
    const struct {
        int car;
        const char* shot;
        const char* button;
    } cases[] = {{2, "car_info_owned", "SelectedButton"},
                 {1, "car_info_affordable", "BuyButton"},
                 {9, "car_info_unaffordable", "BuyButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        Open(c.car);
        Frame();
        Shot(c.shot);
        EXPECT_TRUE(Shown(std::string("CarInfoPopup/") + c.button));
        EXPECT_EQ(testing_support::Overflowing(*popups->PopupCanvas), std::vector<std::string>{});
    }
}

// Both widths belong to a height of 720: 1280 / 720 is 16:9 and 1560 / 720 is 19.5:9.
INSTANTIATE_TEST_SUITE_P(Screens, GarageLookTest, ::testing::Values(1280, 1560));

}  // namespace
}  // namespace zk
