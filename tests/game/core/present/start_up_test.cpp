// The start-up sequence of the assembled game: first starts with and without the tutorial option, a start
// after a run that ended during a race, the loading bar while the backend cannot be reached.

#include <iterator>

#include <gtest/gtest.h>

#include "game/config/config_controller.h"
#include "game/core/present/loading_ui.h"
#include "game/match/match_making_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/tutorial_controller.h"
#include "game/ui/present/popup_controller.h"
#include "tests/game/core/present/game_fixture.h"

namespace zk {
namespace {

using StartUpTest = testing_support::GameFixture;

// Starts the engine by hand instead of through StartRun, so no request is answered and no time
// passes. The hub is seen as the scene's construction left it, before the scene's objects start
// and could look for a controller.
TEST_F(StartUpTest, TheHubHoldsEveryControllerBeforeTheStartSceneStarts) {
    engine = std::make_unique<Engine>(clock);
    RegisterGameScenes(*engine, services);
    engine->LoadScene(ControllerManager::STARTER_SCENE);
    engine->RunFrame();  // builds the scene; its objects start in the next frame
    ControllerManager& hub = Hub();
    // Untyped pointers let controllers of different types share one loop. The number in a failure
    // message is the position in this list, and a controller added to the hub is checked only if
    // it is added here too.
    const void* controllers[] = {
        hub.AnalyticsController,   hub.FacebookController,      hub.UserController,         hub.MatchMakingController,
        hub.NetworkController,     hub.SyncController,          hub.ConfigController,       hub.SceneLoadingController,
        hub.AudioController,       hub.SettingsController,      hub.NotificationController, hub.PopupController,
        hub.LeaderboardController, hub.AdvertisementController, hub.CountryFlagController,  hub.PurchaseController,
        hub.RankController,        hub.TimeController,          hub.GiftController,         hub.FriendsController,
        hub.TutorialController,    hub.GarageController,        hub.TournamentController,   hub.MediationController,
    };
    for (std::size_t i = 0; i < std::size(controllers); ++i) EXPECT_NE(controllers[i], nullptr) << "field " << i;
    EXPECT_TRUE(hub.Owner().IsPersistent());
    EXPECT_TRUE(hub.PopupController->PopupCanvas && hub.PopupController->PopupCanvas->IsPersistent());
}

TEST_F(StartUpTest, AFirstStartRegistersLogsInEntersTheAbTestsAndOpensTheMenu) {
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    UserController& user = *Hub().UserController;
    EXPECT_EQ(user.GetUserId(), "player-1");
    EXPECT_TRUE(user.IsUserLoggedIn);
    EXPECT_EQ(user.GetSessionCount(), 1);
    // The expected value is worked out from the device's own segment, so the test holds whichever
    // group the machine falls into.
    EXPECT_EQ(user.GetVidoraAdsAbStatus(),
              ConfigController::AbStatusForSegment(Hub().ConfigController->DeviceUniqueSegment()));
    EXPECT_EQ(user.GetUserTrophy(), 100) << "the login answer's totals";
    EXPECT_FALSE(store->HasKey(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY));

    // Replaces the engine but keeps the store, so the session count goes on from 1. `user` belongs
    // to the old engine and must not be used after this, which is why the hub is asked again
    // below.
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    EXPECT_EQ(Hub().UserController->GetSessionCount(), 2);
}

TEST_F(StartUpTest, WithTheTutorialOptionTheFirstStartRacesTheTutorialAndTheSecondOpensTheMenu) {
    services.startFromGameplay = true;
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::GAMEPLAY_SCENE));
    EXPECT_EQ(Hub().MatchMakingController->GetLoadedLevel(), "Levels/TutorialLevel");
    EXPECT_TRUE(Hub().UserController->IsUserInGame());
    EXPECT_EQ(Hub().UserController->GetSessionCount(), 1);
    // The mark is already stored while the race is running, so killing the app does not bring the
    // tutorial back at the next start.
    EXPECT_EQ(store->GetInt(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY), 1);

    // The tutorial race was left by killing the app: the next start punishes it and opens the menu.
    StartRun();
    // The tutorial option is still on here. What differs from the first start is the state kept in
    // the store and the credentials.
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    EXPECT_FALSE(Hub().UserController->IsUserInGame());
}

TEST_F(StartUpTest, AStartAfterARunEndedDuringARaceQueuesTheLostMatchAndCountsTwoSessions) {
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    // Stands in for a run that was killed during a race: the flag is what the next start finds, so
    // no race has to be played.
    Hub().UserController->SetUserInGame(true);
    // Read now, because StartRun destroys this controller along with its engine.
    const int sessions = Hub().UserController->GetSessionCount();

    // Holding the upload keeps its request pending, where Held() can count it. StartRun empties
    // the pending list first, so the one counted at the end comes from the new run.
    held.insert("match-complete");
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    UserController& user = *Hub().UserController;
    EXPECT_EQ(user.GetSessionCount(), sessions + 2);
    EXPECT_FALSE(user.IsUserInGame());
    // The login answer still says 100 trophies, so the 20 lost must remain taken off after the
    // login: 100 - 20 = 80.
    EXPECT_EQ(user.GetUserTrophy(), 80) << "100 trophies after a fourth place";
    const auto& queue = Hub().SyncController->Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].MyOrder, 4);
    EXPECT_EQ(queue[0].ParticipantCount, 4);
    EXPECT_EQ(queue[0].Record, "");
    EXPECT_FALSE(queue[0].IsCompleted);
    EXPECT_FALSE(queue[0].IsVideoWatched);
    EXPECT_EQ(Held("match-complete"), 1u) << "the lost match is uploaded";
}

TEST_F(StartUpTest, TheLoadingBarCreepsTowardsAHundredAndWaitsForTheBackend) {
    // Set before StartRun, whose first frame already answers requests; now they all fail,
    // registration included.
    backendDown = true;
    StartRun();
    auto* loading = engine->FindObjectOfType<LoadingUI>();
    ASSERT_NE(loading, nullptr);
    // Times are counted from the end of StartRun and add up from row to row. The bar slows down as
    // it goes and still shows 99% after a minute, so a full bar is left for a start-up that has
    // really finished.
    const struct {
        double at;
        const char* label;
    } steps[] = {{0, "0%"}, {2, "90%"}, {4, "95%"}, {8, "99%"}, {60, "99%"}};
    double elapsed = 0;
    for (const auto& step : steps) {
        // The slack keeps rounding from adding a frame; 2 s are 100 frames.
        while (elapsed + 1e-9 < step.at) {
            Frame();
            elapsed += 0.02;
        }
        EXPECT_EQ(LoadingUI::Label(loading->Fraction()), step.label) << "at " << step.at << " s";
    }
    EXPECT_EQ(engine->ActiveSceneName(), ControllerManager::STARTER_SCENE) << "start-up waits for the backend";
    EXPECT_GT(Hub().UserController->RequestWaitTime(), 8) << "the retries wait longer and longer";

    backendDown = false;
    // The wait between retries has grown past 8 s, so the next one may be far off and needs a
    // generous limit. The loop ends at the first full bar, and `loading` is not used once the
    // start scene is left.
    ASSERT_TRUE(RunUntil([&] { return loading->Fraction() == 1; }, 120)) << "the next retry gets through";
    EXPECT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
}

}  // namespace
}  // namespace zk
