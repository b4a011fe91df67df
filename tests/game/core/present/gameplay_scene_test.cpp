// The gameplay scene's driver: the race it builds and what a return from the background does to it.

#include <chrono>

#include <gtest/gtest.h>

#include "engine/present/audio/audio_listener.h"
#include "engine/present/input/input.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/text.h"
#include "game/core/present/gameplay_scene_controller.h"
#include "game/net/network_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/car.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/present/pause_menu_ui.h"
#include "game/race/race_controller.h"
#include "game/race/race_session.h"
#include "game/ui/menu_hand_over.h"
#include "game/ui/present/notice_toast.h"
#include "tests/game/core/present/game_fixture.h"

namespace zk {
namespace {

using namespace std::chrono_literals;
using Action = GamePlaySceneController::ResumeAction;

// OnResume depends only on the time away and on whether the race is finished, so the rule is
// checked here without a scene. The limits belong to the milder side: exactly 2.5 s still
// continues, and exactly 5 min still loses an unfinished race instead of restarting. A finished
// race has nothing left to lose, yet 6 min restarts the game for it too.
TEST(GamePlaySceneControllerTest, AReturnFromTheBackgroundLosesAnUnfinishedRaceOrRestartsTheGame) {
    const struct {
        std::chrono::system_clock::duration away;
        bool finished;
        Action action;
    } cases[] = {
        {2400ms, false, Action::Continue}, {2500ms, false, Action::Continue}, {3s, false, Action::LoseRace},
        {3s, true, Action::Continue},      {5min, false, Action::LoseRace},   {5min, true, Action::Continue},
        {6min, false, Action::Restart},    {6min, true, Action::Restart},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePlaySceneController::OnResume(c.away, c.finished), c.action)
            << std::chrono::duration_cast<std::chrono::milliseconds>(c.away).count() << " ms, finished " << c.finished;
    }
}

// Plays the whole game up to a race and gives the scene a wall clock that the test moves by hand.
// Absences are measured on that clock, while frames run on the fixture's TestClock, so minutes can
// pass without a single frame.
class GameplaySceneTest : public testing_support::GameFixture {
  protected:
    // Moved forward only by the tests. Frame() does not touch it, so running frames never counts
    // as time away.
    std::chrono::system_clock::time_point now{std::chrono::hours(1000)};

    // The first start with the tutorial option goes straight into a race.
    GamePlaySceneController& EnterRace() {
        // Both settings must be in place before StartRun, which registers the scenes with these
        // services and runs the first frame. Holding "match-complete" leaves the upload of a lost
        // race without success or failure while a test looks at the sync queue.
        services.startFromGameplay = true;
        held.insert("match-complete");
        StartRun();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return a reference.
        EXPECT_TRUE(RunUntilScene(ControllerManager::GAMEPLAY_SCENE));
        auto* scene = engine->FindObjectOfType<GamePlaySceneController>();
        EXPECT_NE(scene, nullptr);
        // The lambda reads the member at each call, so a later change of `now` is seen at once. It
        // has to be installed before the first pause, or an absence would start on one clock and
        // end on another.
        scene->now = [this] { return now; };
        return *scene;
    }
    // The clock has to move between the two calls, since the absence is the time between pause and
    // return. No frame runs here, so what a test sees directly afterwards was done inside the
    // resume call itself.
    void AwayFor(std::chrono::system_clock::duration away) {
        engine->SetApplicationPaused(true);
        now += away;
        engine->SetApplicationPaused(false);
    }
};

TEST_F(GameplaySceneTest, TheRaceIsBuiltOnTheChosenLevel) {
    GamePlaySceneController& scene = EnterRace();
    ASSERT_TRUE(scene.RaceController);
    EXPECT_FALSE(scene.RaceController->IsRaceFinished());
    ASSERT_NE(scene.Session(), nullptr);
    EXPECT_NE(scene.Session()->CurrentLevel(), nullptr);
    // Waits at most 5 s of game time, about 250 frames. The result is dropped because the next
    // line checks the same condition.
    RunUntil([&] { return scene.RaceController && scene.RaceController->HasStarted(); }, 5);
    EXPECT_TRUE(scene.RaceController->HasStarted());
}

TEST_F(GameplaySceneTest, ThreeSecondsAwayLoseTheRaceAndOpenTheMenu) {
    EnterRace();
    // 2.4 s lies under the 2.5 s limit, so neither the queue nor the scene may change, even after
    // a frame.
    AwayFor(2400ms);
    Frame();
    EXPECT_TRUE(Hub().SyncController->Queue().empty()) << "a short absence changes nothing";
    EXPECT_EQ(engine->ActiveSceneName(), ControllerManager::GAMEPLAY_SCENE);

    // The loss is booked during the resume: the in-game flag and the queue entry are checked
    // before another frame runs. Only the change to the menu needs frames.
    AwayFor(3s);
    EXPECT_FALSE(Hub().UserController->IsUserInGame());
    ASSERT_EQ(Hub().SyncController->Queue().size(), 1u);
    EXPECT_EQ(Hub().SyncController->Queue()[0].MyOrder, 4);
    EXPECT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
}

TEST_F(GameplaySceneTest, SixMinutesAwayRestartTheGameWhichPunishesTheRaceAtItsStart) {
    EnterRace();
    // Taken as a plain number, because the hub it comes from is gone after the restart.
    const std::uint64_t before = Hub().Owner().Id();
    AwayFor(6min);
    // The old hub goes during the resume call and the next frame builds the new one. Hub()
    // dereferences the instance, so it must not be used between the two.
    EXPECT_EQ(ControllerManager::Instance(), nullptr) << "no hub during the restart";
    Frame();
    ASSERT_NE(ControllerManager::Instance(), nullptr);
    EXPECT_NE(Hub().Owner().Id(), before) << "a fresh hub";
    // The hub outlives scene changes, so an old one that was not removed would show up here as a
    // second.
    EXPECT_EQ(engine->FindObjectsOfType<ControllerManager>().size(), 1u);
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    EXPECT_FALSE(Hub().UserController->IsUserInGame());
    // The resume itself does not book this loss. The store outlives the restart, and the new
    // start-up finds the player still marked as in a race, just as after a killed app.
    EXPECT_EQ(Hub().SyncController->Queue().size(), 1u) << "the restarted start-up punished the race";
}

TEST_F(GameplaySceneTest, ALostConnectionMutesARaceBehindTheBlockerAndOnlyWarnsInTheMenu) {
    EnterRace();
    // These pointers are used again after the change to the menu, so they rely on both objects
    // outliving the race scene.
    GameObject* warning = Hub().NetworkController->WifiWarning.Get();
    GameObject* blocker = Hub().NetworkController->NoConnectionBlocker.Get();
    ASSERT_TRUE(warning && blocker);
    // A volume other than 1 shows that reconnecting restores the earlier value and does not simply
    // turn the sound fully up.
    AudioListener::SetVolume(*engine, 0.7f);
    connectivity.SetConnected(false);
    EXPECT_TRUE(warning->ActiveSelf());
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FLOAT_EQ(AudioListener::Volume(*engine), 0);
    Frame();
    EXPECT_TRUE(blocker->ActiveSelf()) << "it stays over the race while offline";
    connectivity.SetConnected(true);
    EXPECT_FALSE(warning->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());
    EXPECT_FLOAT_EQ(AudioListener::Volume(*engine), 0.7f) << "the volume from before";

    AwayFor(3s);  // the race is lost; the menu opens
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    connectivity.SetConnected(false);
    EXPECT_TRUE(warning->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf()) << "the menu only warns";
    EXPECT_FLOAT_EQ(AudioListener::Volume(*engine), 0.7f);
}

// The pause button and Escape stop the race's clock; the return is judged by the background rule, and leaving
// from the pause page loses the race with the penalty, which the menu then names.
TEST_F(GameplaySceneTest, PausingStopsTheRaceAndTheBackgroundRuleJudgesTheReturn) {
    GamePlaySceneController& scene = EnterRace();
    // The race has to be running first; otherwise a clock and a step count that stand still would
    // prove nothing about the pause.
    RunUntil([&] { return scene.RaceController && scene.RaceController->HasStarted(); }, 5);
    auto* pause = engine->FindObjectOfType<PauseMenuUI>();
    ASSERT_NE(pause, nullptr);
    // Keys come through the presentation system (headless here).
    auto* present = engine->GetSystem<PresentSystem>();
    // The system is added only if the engine has none yet. Headless mode takes injected keys
    // without a window.
    if (present == nullptr) {
        PresentSettings headless;
        headless.mode = PresentMode::Headless;
        present = &engine->AddSystem<PresentSystem>(headless);
    }
    present->InjectKey(Key::Escape, true);
    Frame();
    // The key is released only after the frame that saw it go down. Without the release, the
    // second Escape below would not be a new press.
    present->InjectKey(Key::Escape, false);
    ASSERT_TRUE(pause->IsPaused()) << "Escape pauses";
    EXPECT_TRUE(engine->Find("PausePage")->ActiveInHierarchy());
    const double paused = engine->GetTime().GameTime();
    const int steps = scene.RaceController->Cars()[0]->FixedFrameCount;
    // 30 frames move the test clock by 0.6 s. Game time is compared exactly, because a paused
    // clock must add nothing at all, not even a rounding error.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(engine->GetTime().GameTime(), paused) << "the race's clock stands still";
    EXPECT_EQ(scene.RaceController->Cars()[0]->FixedFrameCount, steps);
    // Back within 2.5 s: the race goes on.
    now += 2s;
    present->InjectKey(Key::Escape, true);
    Frame();
    present->InjectKey(Key::Escape, false);
    EXPECT_FALSE(pause->IsPaused()) << "Escape resumes";
    Frame();
    Frame();
    EXPECT_GT(engine->GetTime().GameTime(), paused);
    EXPECT_TRUE(Hub().SyncController->Queue().empty());
    EXPECT_EQ(engine->ActiveSceneName(), ControllerManager::GAMEPLAY_SCENE);

    // Away longer: the race is lost as if the app had been in the background, and the menu says why.
    const int trophiesBefore = Hub().UserController->GetUserTrophy();
    // The trophies are read before this pause, since the resume already books the loss. 4 s is
    // over the 2.5 s limit, and the queue is checked before any frame.
    pause->Pause();
    now += 4s;
    pause->Resume();
    ASSERT_EQ(Hub().SyncController->Queue().size(), 1u);
    EXPECT_EQ(Hub().SyncController->Queue()[0].MyOrder, 4);
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    Frame();
    auto* notice = engine->FindObjectOfType<NoticeToast>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Owner().ActiveSelf());
    // Negative for a loss: going from 100 to 80 trophies gives -20, and the notice takes the
    // number with that sign.
    const int lost = Hub().UserController->GetUserTrophy() - trophiesBefore;
    EXPECT_LT(lost, 0);
    EXPECT_EQ(notice->Message->text, LeftRaceNotice(lost));
    // The flag carries the reason from the race to the menu and must be cleared once shown, or a
    // later visit to the menu would repeat the notice.
    EXPECT_FALSE(MenuHandOver::LeftRace) << "said once";
}

TEST_F(GameplaySceneTest, LeavingFromThePausePageLosesTheRaceAtOnce) {
    GamePlaySceneController& scene = EnterRace();
    RunUntil([&] { return scene.RaceController && scene.RaceController->HasStarted(); }, 5);
    auto* pause = engine->FindObjectOfType<PauseMenuUI>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    pause->Leave();
    // Leaving must set time going again. RunUntilScene measures its limit in game time, so with
    // time still stopped its deadline would never come.
    EXPECT_EQ(engine->GetTime().TimeScale(), 1.0f);
    EXPECT_FALSE(Hub().UserController->IsUserInGame());
    ASSERT_EQ(Hub().SyncController->Queue().size(), 1u);
    EXPECT_EQ(Hub().SyncController->Queue()[0].MyOrder, 4);
    EXPECT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    // The text uses the typographic minus sign U+2212, not the ASCII hyphen, so a comparison with
    // "-20" would fail.
    EXPECT_EQ(LeftRaceNotice(-20), "You left the race: \u221220 trophies");
    EXPECT_EQ(LeftRaceNotice(0), "You left the race: it counts as lost") << "at 0 trophies only the race is lost";
}

TEST_F(GameplaySceneTest, InDevelopmentModeTheLevelInTheSceneIsRacedAlone) {
    // The normal start comes first because it builds the hub, which stays when the development
    // scene replaces the menu.
    StartRun();
    ASSERT_TRUE(RunUntilScene(ControllerManager::MENU_SCENE));
    engine->RegisterScene("DevelopmentScene", [](Engine& e) {
        RegisterLevelTemplates(e);
        ASSERT_NE(e.Instantiate(LevelTemplateName(3)), nullptr);
        // The level is placed before the controller, which has to pick it up instead of building
        // its own. The arguments switch on development mode and choose car 5, the one car expected
        // in the race below.
        e.CreateObject("GamePlaySceneController").AddComponent<GamePlaySceneController>(true, 5);
    });
    engine->LoadScene("DevelopmentScene");
    Frame();
    auto* scene = engine->FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->RaceController);
    EXPECT_EQ(engine->FindObjectsOfType<Level>().size(), 1u) << "no second level is built";
    EXPECT_EQ(scene->Session()->CurrentLevel()->Id, 3);
    RunUntil([&] { return scene->RaceController->HasStarted(); }, 5);
    ASSERT_EQ(scene->RaceController->Cars().size(), 1u);
    EXPECT_EQ(scene->RaceController->Cars()[0]->CarId(), 5);
}

}  // namespace
}  // namespace zk
