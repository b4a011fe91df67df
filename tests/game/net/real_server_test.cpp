// The client's network code against the real zipkart-server, in-process on loopback with its own database:
// register, log in, set the nickname and the country (looked up through the server's geolocation listener),
// upload results and send a support ticket.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/run_frames.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/net/curl_http_client.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "tests/support/in_process_server.h"

namespace zk {
namespace {

class RealServerTest : public testing::Test {
  protected:
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("zk-real-server-" + std::to_string(getpid()) + "-" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    testing_support::InProcessServer backend;
    BuildSettings settings;
    TestClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KeyValueStore> store;
    MemoryCredentialStore credentials;
    ManualConnectivityMonitor connectivity;
    TimeController time;
    NetworkController* network = nullptr;
    UserController* user = nullptr;
    SyncController* sync = nullptr;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        ASSERT_TRUE(backend.Start(dir, "", error)) << error;
        settings.serverUrl = backend.ApiUrl();
        settings.geolocationUrl = backend.GeoUrl();
        store = std::make_unique<KeyValueStore>(dir / "client" / "store.db");
        engine = std::make_unique<Engine>(clock);
        auto& http = engine->AddSystem<CurlHttpClient>();
        auto& hub = engine->CreateObject("ControllerManager");
        network = &hub.AddComponent<NetworkController>(http, connectivity, settings);
        user = &hub.AddComponent<UserController>(*store, credentials, settings);
        sync = &hub.AddComponent<SyncController>(*store, settings);
        NetworkController::Links links;
        links.user = user;
        network->Init(std::move(links));
    }
    void TearDown() override {
        engine.reset();
        backend.Stop();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    bool RunUntil(const std::function<bool()>& done) {
        return testing_support::RunFramesUntil(*engine, clock, done, std::chrono::seconds(60));
    }
};

TEST_F(RealServerTest, TheClientRegistersLogsInSetsItsNameAndCountryAndUploadsResults) {
    bool loggedIn = false;
    UserController::Links links;
    links.network = network;
    links.time = &time;
    links.hasCountry = [](std::string_view code) { return code.size() == 2; };
    user->InitUser(links, [&](bool ok) { loggedIn = ok; });
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    EXPECT_TRUE(user->IsUserRegistered());
    EXPECT_FALSE(user->GetUserToken().empty());
    EXPECT_FALSE(store->GetString("current_user").empty());
    EXPECT_EQ(store->GetString("current_user").find(user->GetUserPassword()), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return user->IsUserSetCountry(); }));
    EXPECT_EQ(user->GetCountryCode().size(), 2u);

    user->SetNickname("Tester9");
    ASSERT_TRUE(RunUntil([&] { return user->CurrentUser().NickName == "Tester9"; }));

    SyncController::Links syncLinks;
    syncLinks.network = network;
    syncLinks.user = user;
    sync->Init(syncLinks);
    int trophiesBefore = user->GetUserTrophy();
    sync->SyncMatchResult(4, false, "", LevelDTO{}, false, 0, 0, 4);  // a forfeit: no ghost record needed
    ASSERT_TRUE(RunUntil([&] { return sync->Queue().empty(); }));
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
