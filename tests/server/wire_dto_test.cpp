// The wire records' JSON: key names, key order (inherited first) and defaults bind the game and the server.

#include <gtest/gtest.h>

#include "common/wire/wire.h"

namespace zk {
namespace {

// Each record is default-constructed and its whole text compared, so a renamed, moved, added or
// dropped key fails just as a changed default does. A deliberate change to a record needs its
// string here changed with it.
TEST(WireDtoTest, KeysInDeclarationOrderWithInheritedFirst) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ToJson(TokenDTO{}), R"({"salt":"","jwt":""})"},
        {ToJson(LoginRequestDTO{}), R"({"id":"","password":"","version":0,"isFbUser":false})"},
        {ToJson(FindOpponentRequestDTO{}), R"({"salt":"","jwt":"","level":{"id":0,"version":0},"participants":0})"},
        {ToJson(MatchResultDTO{}),
         R"({"time":0,"order":0,"isVideoWatched":false,"record":"","carId":0,"level":{"id":0,"version":0},"isCompleted":false,"participants":0,"isDailyGoldLimitReached":false,"resultId":""})"},
        {ToJson(MatchCompleteResponseDTO{}), R"({"salt":"","success":false,"trophy":0,"gold":0,"crownLevel":0})"},
        {ToJson(PlayerDTO{}), R"({"_id":"","order":0,"nickname":"","trophy":0,"country":""})"},
        {ToJson(GetLeaderboardRequestDTO{}), R"({"salt":"","jwt":"","min":0,"max":0,"country":""})"},
        {ToJson(PurchaseRequestDTO{}), R"({"salt":"","jwt":"","productId":"","receipt":"","itemType":""})"},
        {ToJson(JoinTournamentResponseDTO{}),
         R"({"salt":"","success":false,"tournamentId":"","groupId":"","endDate":0,"leaderboard":[]})"},
        {ToJson(FbConnectResponseDTO{}),
         R"({"salt":"","success":false,"userId":"","password":"","nickname":"","trophy":0})"},
        {ToJson(SupportDTO{}), R"({"email":"","content":"","gameID":"cliffdash"})"},
        {ToJson(SyncResponseDTO{}), R"({"data":"","hash":"","salt":"","success":false})"},
        {ToJson(ClaimCrownGiftResponseDTO{}),
         R"({"salt":"","success":false,"crownLevel":0,"gold":0,"rewardedGold":0,"currentTime":0,"nextCrownGiftTime":0})"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all the
    // records that differ.
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

TEST(WireDtoTest, EmptyLoginAnswerHoldsTheStarterCar) {
    LoginResponseDTO empty;
    EXPECT_FALSE(empty.success);
    // The default inventory is a list with one element, car id 0, not an empty list.
    EXPECT_EQ(empty.carInventory, std::vector<int>{0});
    auto text = ToJson(empty);
    // A backward search from position 0 can match only at the very start, so this pins the first
    // keys and their order.
    EXPECT_EQ(text.rfind(R"({"success":false,"jwt":"","nickname":"","country":"","minVersion":0,)", 0), 0U) << text;
    // The two closing braces end the config and then the answer around it, with tournamentId
    // directly before the config. The keys between the two checked pieces are not compared.
    EXPECT_NE(text.find(R"("tournamentId":"","config":{"arenaConfigs":[],"carConfigs":[]}})"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace zk
