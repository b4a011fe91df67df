// The economy end to end, the game and zipkart-server as built: gold earned in a match buys a car in the
// garage, the car bought is the car raced next, the free gift is paid when it is due and not before, ten
// crowns pay the crown gift and empty the bar, and an operator's grant reaches a running server's player.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/default_game_config.h"
#include "common/record.h"
#include "common/rules.h"
#include "tests/e2e/flow_fixture.h"

namespace zk::e2e {
namespace {

// The car the test buys: first in the garage's list, priced just above the start gold, so that only gold
// earned in a match pays for it.
constexpr int CAR = 3;
constexpr int CAR_PRICE = TestServer::START_GOLD + 5;

// The whole game table (the server reads a nested table whole), with car CAR's price changed.
std::string CarPricesSettings() {
    GameConfigDTO config = DefaultGameConfig();
    for (CarConfigDTO& car : config.carConfigs) {
        if (car.id == CAR) car.price = CAR_PRICE;
    }
    return "{\"config\": " + ToJson(config) + "}";
}

// A second session opens the tournament's leaderboard first; the gifts are under it.
constexpr const char* CLOSE_TOURNAMENT = "wait-object LeaderboardPopup 10\nwait 0.5\ntap CloseButton\nwait 0.5\n";

// Opens car CAR's popup from the main page and taps its buy button.
std::string BuyScript() {
    return fmt::format(
        "tap GarageIcon\nwait 1\ntap GarageElement{}/OrangeButton\nwait-object CarInfoPopup 5\nwait 0.5\n", CAR);
}

TEST_F(GameFlow, GoldEarnedInAMatchBuysACarWhichIsTheCarRacedNext) {
    server->SetExtraSettings(CarPricesSettings());
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    const std::string script =
        "wait-scene MenuScene 120\nwait 2\n" + BuyScript() + "screenshot " + Shot("car_info_unaffordable") +
        "\ntap BuyButton\nwait-object NoGoldWarningPopup 5\nwait 0.5\nscreenshot " + Shot("no_gold") +
        "\ntap CloseButton\nwait 0.5\ntap HomeIcon\nwait 1\n" + MatchScript(true, false) + BuyScript() + "screenshot " +
        Shot("car_info_affordable") + "\ntap BuyButton\nwait-object SelectedButton 30\nwait 0.5\nscreenshot " +
        Shot("car_bought") + "\ntap CloseButton\nwait 0.5\nscreenshot " + Shot("garage") + "\ntap HomeIcon\nwait 1\n" +
        MatchScript(false, false) + "quit\n";
    RunToEnd(script, "buy-and-race");

    const std::vector<ServerPlayer> players = ReadServerPlayers(server->Database());
    ASSERT_EQ(players.size(), 1u);
    const ServerPlayer& player = players[0];
    const std::vector<ServerMatch> matches = ReadServerMatches(server->Database(), player.userId);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(CountLedgerRows(server->Database(), player.userId, "buy-car"), 1) << "bought once, after the match";
    int trophy = TrophiesAfter(0, matches[0].place);
    int gold = TestServer::START_GOLD + GoldFor(matches[0].place, trophy) - CAR_PRICE;
    trophy = TrophiesAfter(trophy, matches[1].place);
    gold += GoldFor(matches[1].place, trophy);
    EXPECT_EQ(player.gold, gold);
    EXPECT_EQ(matches[0].carId, 0);
    EXPECT_EQ(matches[1].carId, CAR) << "the car bought is the car raced next";
    EXPECT_EQ(PlayerGhostCar(server->Database(), player.userId, matches[1].levelId), CAR);

    std::string shown;
    ASSERT_EQ(server->Admin({"show", player.userId}, shown), 0) << shown;
    EXPECT_EQ(nlohmann::json::parse(shown).at("cars"), nlohmann::json({0, CAR}));
    const ClientState client = ReadClientState(dir / "game");
    ASSERT_TRUE(client.hasUser);
    EXPECT_EQ(client.user.Gold, gold);
    EXPECT_EQ(std::count(client.user.CarInventory.begin(), client.user.CarInventory.end(), CAR), 1)
        << "the car is owned once";
    EXPECT_EQ(client.user.SelectedCarId, CAR);
}

TEST_F(GameFlow, GiftsArePaidWhenDueAndAnOperatorsGrantReachesTheRunningServer) {
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    // A new player's free gift is due at once; the second tap meets a button counting down.
    RunToEnd("wait-scene MenuScene 120\nwait 2\nscreenshot " + Shot("gifts_ready") +
                 "\ntap FreeGiftUI\nwait 3\ntap FreeGiftUI\nwait 2\nscreenshot " + Shot("gifts_counting_down") +
                 "\nquit\n",
             "free-gift");
    const std::vector<ServerPlayer> players = ReadServerPlayers(server->Database());
    ASSERT_EQ(players.size(), 1u);
    const std::string userId = players[0].userId;
    const int freeGift = rules::FreeGiftReward(1);
    EXPECT_EQ(CountLedgerRows(server->Database(), userId, "free-gift"), 1) << "claimed once, not again before due";
    EXPECT_EQ(players[0].gold, TestServer::START_GOLD + freeGift);
    EXPECT_EQ(ReadClientState(dir / "game").user.Gold, TestServer::START_GOLD + freeGift);

    std::string granted;
    ASSERT_EQ(server->Admin({"grant-gold", userId, "1000", "--reason", "e2e ticket"}, granted), 0) << granted;
    EXPECT_EQ(nlohmann::json::parse(granted).at("gold"), TestServer::START_GOLD + freeGift + 1000);
    EXPECT_EQ(CountLedgerRows(server->Database(), userId, "admin-grant"), 1);

    // Four hours on (the server's clock, moved by its test setting) and a full crown bar.
    server->Stop();
    ASSERT_TRUE(SetServerCrownLevel(server->Database(), userId, 10));
    server->clockOffsetSeconds = 14460;
    ASSERT_TRUE(server->Start(error)) << error;
    RunToEnd("wait-scene MenuScene 120\nwait 2\n" + std::string(CLOSE_TOURNAMENT) + "screenshot " +
                 Shot("gifts_both_ready") + "\ntap FreeGiftUI\nwait 3\ntap CrownGiftUI\nwait 3\nscreenshot " +
                 Shot("crown_gift_claimed") + "\nquit\n",
             "both-gifts");
    const int total = TestServer::START_GOLD + 2 * freeGift + 1000 + rules::CrownGiftReward(1);
    const std::vector<ServerPlayer> after = ReadServerPlayers(server->Database());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(CountLedgerRows(server->Database(), userId, "free-gift"), 2);
    EXPECT_EQ(CountLedgerRows(server->Database(), userId, "crown-gift"), 1);
    EXPECT_EQ(after[0].crownLevel, 0) << "the crown gift empties the bar";
    EXPECT_EQ(after[0].gold, total);
    EXPECT_EQ(ReadClientState(dir / "game").user.Gold, total) << "the game shows the grant and both gifts";
}

}  // namespace
}  // namespace zk::e2e
