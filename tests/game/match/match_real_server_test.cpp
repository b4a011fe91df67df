// Matchmaking against the real zipkart-server, in-process on loopback with its own database: a server seeded
// with ghosts answers a search with racers carrying their runs and takes the finished race, whose totals then
// replace the local ones; a server without any ghost answers with an error, which the search reports.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/run_frames.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/net/curl_http_client.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/match/match_making_controller.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/rank_controller.h"
#include "server/features/context.h"
#include "tests/support/in_process_server.h"

namespace zk {
namespace {

class MatchRealServerTest : public testing::Test {
  protected:
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("zk-match-server-" + std::to_string(getpid()) + "-" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    testing_support::InProcessServer backend;
    TestClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KeyValueStore> store;
    MemoryCredentialStore credentials;
    ManualConnectivityMonitor connectivity;
    TimeController time;
    Random random{5};
    std::unique_ptr<ConfigController> config;
    std::unique_ptr<RankController> ranks;
    std::unique_ptr<MatchMakingController> match;
    NetworkController* network = nullptr;
    UserController* user = nullptr;
    SyncController* sync = nullptr;

    void TearDown() override {
        match.reset();
        engine.reset();
        backend.Stop();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // A fresh server (seeded with the shipped ghosts or empty) and a logged-in client.
    void Start(bool seeded) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        ASSERT_TRUE(backend.Start(dir, seeded ? std::string(ZIPKART_SOURCE_DIR) + "/assets/ghosts" : "", error))
            << error;
        BuildSettings settings;
        settings.serverUrl = backend.ApiUrl();
        settings.geolocationUrl = backend.GeoUrl();
        store = std::make_unique<KeyValueStore>(dir / "client" / "store.db");
        engine = std::make_unique<Engine>(clock);
        auto& http = engine->AddSystem<CurlHttpClient>();
        auto& hub = engine->CreateObject("ControllerManager");
        network = &hub.AddComponent<NetworkController>(http, connectivity, settings);
        user = &hub.AddComponent<UserController>(*store, credentials, settings);
        sync = &hub.AddComponent<SyncController>(*store, settings);
        NetworkController::Links networkLinks;
        networkLinks.user = user;
        network->Init(std::move(networkLinks));
        config = std::make_unique<ConfigController>(*store);
        config->Init(0);
        ranks = std::make_unique<RankController>(*config, [this] { return user->GetUserTrophy(); });

        UserController::Links userLinks;
        userLinks.network = network;
        userLinks.time = &time;
        bool loggedIn = false;
        user->InitUser(userLinks, [&](bool ok) { loggedIn = ok; });
        ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
        SyncController::Links syncLinks;
        syncLinks.network = network;
        syncLinks.user = user;
        sync->Init(syncLinks);

        match = std::make_unique<MatchMakingController>(random);
        MatchMakingController::Links links;
        links.network = network;
        links.sync = sync;
        links.user = user;
        links.ranks = ranks.get();
        links.openScene = [](const std::string&) {};
        match->Init(links);
    }
    bool RunUntil(const std::function<bool()>& done) {
        return testing_support::RunFramesUntil(*engine, clock, done, std::chrono::seconds(60));
    }
    std::optional<bool> Search(int participants) {
        std::optional<bool> found;
        match->FindOpponents([&](bool ok) { found = ok; }, participants, -1);
        EXPECT_TRUE(RunUntil([&] { return found.has_value(); }));
        return found;
    }
};

TEST_F(MatchRealServerTest, ASeededServerFindsRacersWithRunsAndTakesTheResult) {
    Start(true);
    for (int participants : {2, 4, 8}) {
        SCOPED_TRACE(::testing::Message() << participants << " racers");
        ASSERT_EQ(Search(participants), std::optional<bool>(true));
        ASSERT_TRUE(match->GetOpponents().has_value());
        ASSERT_EQ(match->GetOpponents()->size(), static_cast<std::size_t>(participants - 1));
        for (const OpponentDTO& opponent : *match->GetOpponents()) EXPECT_FALSE(opponent.record.empty());
    }

    match->StartMatch();
    ASSERT_TRUE(user->IsUserInGame());
    // The player's own run: a winner's record from the search, standing in for a recorded one.
    std::string record = match->GetOpponents()->front().record;
    match->OnMatchEnded(1, false, record, 3000, 0, 8);
    EXPECT_EQ(user->GetUserTrophy(), 20);
    EXPECT_FALSE(user->IsUserInGame());
    ASSERT_TRUE(RunUntil([&] { return sync->Queue().empty(); }));
    // The server's totals replaced the local ones.
    auto account = backend.App().Context().accounts.FindByUserId(user->GetUserId());
    ASSERT_TRUE(account.has_value());
    EXPECT_GT(account->trophy, 0);
    EXPECT_EQ(user->GetUserTrophy(), account->trophy);
    EXPECT_EQ(user->GetGold(), account->gold);
}

TEST_F(MatchRealServerTest, AServerWithoutGhostsFailsTheSearch) {
    Start(false);
    EXPECT_EQ(Search(4), std::optional<bool>(false));
    EXPECT_FALSE(match->GetOpponents().has_value());
    match->StartMatch();
    EXPECT_FALSE(user->IsUserInGame());
}

}  // namespace
}  // namespace zk
