// Matchmaking against the real zipkart-server, in-process on loopback with its own database: a server seeded
// with ghosts answers a search with racers carrying their runs and takes the finished race, whose totals then
// replace the local ones; a server without any ghost answers with an error, which the search reports.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/match/match_making_controller.h"
#include "server/features/context.h"
#include "tests/support/in_process_server.h"
#include "tests/support/loopback_client_fixture.h"
#include "tests/support/match_controllers.h"

namespace zk {
namespace {

class MatchRealServerTest : public testing_support::LoopbackClientFixture {
  protected:
    testing_support::InProcessServer backend;
    Random random{5};
    std::unique_ptr<testing_support::MatchControllers> matching;
    MatchMakingController* match = nullptr;

    void TearDown() override {
        matching.reset();
        engine.reset();
        backend.Stop();
        LoopbackClientFixture::TearDown();
    }

    // A fresh server (seeded with the shipped ghosts or empty) and a logged-in client.
    void Start(bool seeded) {
        std::string error;
        ASSERT_TRUE(backend.Start(dir, seeded ? std::string(ZIPKART_SOURCE_DIR) + "/assets/ghosts" : "", error))
            << error;
        settings.serverUrl = backend.ApiUrl();
        settings.geolocationUrl = backend.GeoUrl();
        StartClient();
        bool loggedIn = false;
        user->InitUser(client.UserLinks(time), [&](bool ok) { loggedIn = ok; });
        ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
        client.AddSync();
        MatchMakingController::Links links;
        links.openScene = [](const std::string&) {};
        matching = std::make_unique<testing_support::MatchControllers>(client, *store, random, std::move(links));
        match = &matching->match;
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
    ASSERT_TRUE(RunUntil([&] { return client.sync->Queue().empty(); }));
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
