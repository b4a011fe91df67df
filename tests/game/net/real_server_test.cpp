// The client's network code against the real zipkart-server, in-process on loopback with its own database:
// register, log in, set the nickname and the country (looked up through the server's geolocation listener),
// upload results and send a support ticket.
#include <gtest/gtest.h>

#include "game/net/network_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "tests/support/in_process_server.h"
#include "tests/support/loopback_client_fixture.h"

namespace zk {
namespace {

class RealServerTest : public testing_support::LoopbackClientFixture {
  protected:
    testing_support::InProcessServer backend;

    void SetUp() override {
        LoopbackClientFixture::SetUp();
        std::string error;
        ASSERT_TRUE(backend.Start(dir, "", error)) << error;
        settings.serverUrl = backend.ApiUrl();
        settings.geolocationUrl = backend.GeoUrl();
        StartClient();
    }
    void TearDown() override {
        engine.reset();
        backend.Stop();
        LoopbackClientFixture::TearDown();
    }
};

TEST_F(RealServerTest, TheClientRegistersLogsInSetsItsNameAndCountryAndUploadsResults) {
    bool loggedIn = false;
    UserController::Links links;
    links.hasCountry = [](std::string_view code) { return code.size() == 2; };
    user->InitUser(client.UserLinks(time, std::move(links)), [&](bool ok) { loggedIn = ok; });
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    EXPECT_TRUE(user->IsUserRegistered());
    EXPECT_FALSE(user->GetUserToken().empty());
    EXPECT_FALSE(store->GetString("current_user").empty());
    EXPECT_EQ(store->GetString("current_user").find(user->GetUserPassword()), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return user->IsUserSetCountry(); }));
    EXPECT_EQ(user->GetCountryCode().size(), 2u);

    user->SetNickname("Tester9");
    ASSERT_TRUE(RunUntil([&] { return user->CurrentUser().NickName == "Tester9"; }));

    SyncController& sync = client.AddSync();
    int trophiesBefore = user->GetUserTrophy();
    sync.SyncMatchResult(4, false, "", LevelDTO{}, false, 0, 0, 4);  // a forfeit: no ghost record needed
    ASSERT_TRUE(RunUntil([&] { return sync.Queue().empty(); }));
    EXPECT_FALSE(store->HasKey("match_result_collection"));
    EXPECT_LE(user->GetUserTrophy(), trophiesBefore);  // a lost race never adds trophies

    // A second login on the stored credentials (a restart) reaches the same account.
    std::string id = user->GetUserId();
    bool again = false;
    user->Login([&](bool ok) { again = ok; });
    ASSERT_TRUE(RunUntil([&] { return again; }));
    EXPECT_EQ(user->GetUserId(), id);
    EXPECT_EQ(user->GetNickname(), "Tester9");
}

TEST_F(RealServerTest, TheServerAcceptsTheSupportTicketAtItsDoubleSlashAddress) {
    std::optional<std::pair<bool, std::string>> outcome;
    SupportDTO ticket;
    ticket.email = "player@example.test";
    ticket.content = "The car flipped";
    ticket.gameID = NetworkController::SUPPORT_GAME_ID;
    network->PostRequest(network->SupportUrl(), ToJson(ticket),
                         [&](bool success, std::string data) { outcome.emplace(success, std::move(data)); });
    ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->first) << outcome->second;
}

}  // namespace
}  // namespace zk
