// The whole game in one process against the real zipkart-server on loopback, drawn offscreen at 16:9 and at
// an ultra-wide 19.5:9: the start screen while the backend is away, then a first start that registers, logs
// in and opens the menu. On every screen each text fits its box and no two buttons overlap. The frames are
// written as PNG files (ZIPKART_SCREENSHOT_DIR, else the temp folder).

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_tree.h"
#include "game/config/config_controller.h"
#include "game/core/controller_manager.h"
#include "game/core/present/gameplay_scene_controller.h"
#include "game/core/present/loading_ui.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/match/match_making_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/car.h"
#include "game/race/present/race_hints_ui.h"
#include "game/race/race_controller.h"
#include "game/scenes/game_app.h"
#include "game/ui/present/menu_scene_controller.h"
#include "game/ui/present/popup.h"
#include "game/ui/present/popup_controller.h"
#include "tests/support/in_process_server.h"
#include "tests/support/ui_probe.h"

namespace zk {
namespace {

using testing_support::ShotDir;

// Walks depth first and cuts off at an inactive object, so buttons under a hidden panel don't
// count. A button nested inside another button is listed as well, and the two would then be
// reported as overlapping.
void CollectButtons(const GameObject& root, std::vector<const GameObject*>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (root.GetComponent<Button>() && root.GetComponent<RectTransform>()) out.push_back(&root);
    for (const GameObject* child : root.Children()) CollectButtons(*child, out);
}

// Texts wider or taller than their boxes, and pairs of buttons that overlap by any amount, under `root`.
std::vector<std::string> LayoutFaults(const GameObject& root) {
    std::vector<std::string> faults;
    for (const std::string& text : testing_support::Overflowing(root)) faults.push_back("text overflows: " + text);
    std::vector<const GameObject*> buttons;
    CollectButtons(root, buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a button with itself.
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const testing_support::ScreenBox a = testing_support::BoxOf(*buttons[i]);
            const testing_support::ScreenBox b = testing_support::BoxOf(*buttons[j]);
            // The comparisons are strict, so buttons that merely touch are fine: with a spanning 0
            // to 100 and b 100 to 200, b.left < a.right is 100 < 100, which is false. Both axes
            // must overlap before a pair is reported.
            if (a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top) {
                faults.push_back("buttons overlap: " + buttons[i]->Name() + " and " + buttons[j]->Name());
            }
        }
    }
    // Faults come back as text instead of a count, so comparing with an empty vector prints the
    // offending names when a test fails.
    return faults;
}

struct ScreenSize {
    int width, height;
};

class GameScreensTest : public testing::TestWithParam<ScreenSize> {
  protected:
    // The process id and the screen width are part of the name, so the two sizes, or two test
    // processes running at once, don't share client or server data.
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / fmt::format("zk-game-screens-{}-{}", getpid(), GetParam().width);
    testing_support::InProcessServer server;
    std::unique_ptr<Game> game;

    void SetUp() override {
        // Process ids get reused, and a folder left by an aborted run would hold an old client
        // record. The tests here depend on a first start, so the folder must begin empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The game goes first, while the server it talks to is still up; the folder goes last,
        // because both keep their data in it.
        game.reset();
        server.Stop();
        std::filesystem::remove_all(dir);
    }
    void StartServer() {
        std::string error;
        ASSERT_TRUE(server.Start(dir, "", error)) << error;
    }
    // The client folder stays the same for each start within a test, so a second start finds
    // whatever the first one stored.
    void StartGame(const std::string& serverUrl, const std::string& geoUrl, bool tutorialFirst = false,
                   bool developmentBuild = false) {
        GameOptions options;
        options.dataDir = dir / "client";
        options.settings.serverUrl = serverUrl;
        options.settings.geolocationUrl = geoUrl;
        options.headless = true;
        // Headless alone would not be enough here: Shot needs real frames to write to a file.
        options.pixels = true;
        options.fast = true;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.startFromGameplay = tutorialFirst;
        options.settings.developmentBuild = developmentBuild;
        std::string error;
        game = Game::Create(options, error);
        ASSERT_TRUE(game) << error;
        game->Begin();
    }
    // Frames (with a short real pause each, so the sockets do their work) until `done`.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::seconds giveUp = std::chrono::seconds(30)) {
        // The limit runs on the real clock while most conditions wait for game time, so a game
        // that stops advancing still ends the loop.
        const auto deadline = std::chrono::steady_clock::now() + giveUp;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            game->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Asked once more because the loop also ends on the deadline. `done` therefore runs at
        // least twice and must not change anything that its next call relies on. If it holds from
        // the start, no frame is stepped.
        return done();
    }
    // The menu is open and no scene switch is under way.
    bool InMenu() const {
        // The hub can be null while the game is still starting. The scene's name isn't enough by
        // itself, because the loading controller may still be finishing the switch to it.
        ControllerManager* hub = ControllerManager::Instance();
        return game->GetEngine().ActiveSceneName() == ControllerManager::MENU_SCENE && hub &&
               !hub->SceneLoadingController->IsSwitching();
    }
    void Shot(const std::string& name) {
        const auto file = ShotDir() / fmt::format("{}_{}x{}.png", name, GetParam().width, GetParam().height);
        bool written = false;
        // The callback writes to a local, so the answer has to come within the single Step below.
        // Taking a shot thus also moves the game on by one frame.
        game->Present().RequestScreenshot(file, [&](bool ok) { written = ok; });
        game->Step();
        EXPECT_TRUE(written) << file;
    }
};

TEST_P(GameScreensTest, TheStartScreenWaitsForTheBackendThenAFirstStartOpensTheMenu) {
    // Nothing listens on the backend's address yet: the start screen waits with its bar.
    StartGame("http://127.0.0.1:1/dune/", "http://127.0.0.1:1/json");
    Engine& engine = game->GetEngine();
    // Waits for game time, not for a number of frames, so the screen has had 1.5 s to settle
    // however fast the frames run.
    ASSERT_TRUE(RunUntil([&] { return engine.GetTime().GameTime() > 1.5; }));
    ASSERT_EQ(engine.ActiveSceneName(), ControllerManager::STARTER_SCENE);
    Shot("start");
    EXPECT_EQ(LayoutFaults(*engine.Find("StarterCanvas")), std::vector<std::string>{});
    const auto* loading = engine.FindObjectOfType<LoadingUI>();
    ASSERT_NE(loading, nullptr);
    // With no backend to answer, loading can't complete, so the bar has to stop short of full.
    EXPECT_LT(loading->Fraction(), 1);
    // The connectivity probe finds nothing either: the warning comes up over the start screen.
    ASSERT_TRUE(RunUntil([&] {
        const GameObject* warning = engine.Find("WifiWarning");
        return warning && warning->ActiveInHierarchy();
    }));
    Shot("start_offline");
    EXPECT_EQ(LayoutFaults(*engine.Find("ConnectionCanvas")), std::vector<std::string>{});

    // `engine` and `loading` point into this game and are dead from here on, which is why the
    // second start gets its own reference, `running`.
    game.reset();
    StartServer();
    StartGame(server.ApiUrl(), server.GeoUrl());
    Engine& running = game->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }));
    UserController& user = *ControllerManager::Instance()->UserController;
    EXPECT_TRUE(user.IsUserRegistered());
    EXPECT_TRUE(user.IsUserLoggedIn);
    // The offline start used the same client folder, so a count of 1 also shows that it was not
    // counted as a session.
    EXPECT_EQ(user.GetSessionCount(), 1);
    Shot("menu");
    EXPECT_EQ(LayoutFaults(*running.Find("MenuCanvas")), std::vector<std::string>{});

    // Back from a race that raised the rank: the menu celebrates first.
    user.SetUserTrophy(300);
    // Both numbers are raised, as after a won race. 300 trophies is what makes the celebration
    // name "Arena 2" in the last check.
    user.SetUserMaxReachedTrophy(300);
    // The flag is static and so outlives the menu that is about to be replaced. It has to be set
    // before OpenScene for the new menu to find it.
    MenuSceneController::ShowRankUpCelebration = true;
    ControllerManager::Instance()->SceneLoadingController->OpenScene(ControllerManager::MENU_SCENE);
    // The menu is reopened from the menu, so the scene's name is no sign of progress; the end of
    // the switch is what counts.
    ASSERT_TRUE(RunUntil([&] { return !ControllerManager::Instance()->SceneLoadingController->IsSwitching(); }));
    // Waits until the button has grown to full scale. Measured earlier, its box would be too small
    // and an overlap could go unnoticed.
    ASSERT_TRUE(RunUntil([&] {
        const GameObject* button = running.Find("RankupButton");
        return button && button->GetTransform().LocalScale().x >= 1;
    }));
    Shot("rankup");
    const GameObject* celebration = running.Find("RankupCelebration");
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(LayoutFaults(*celebration), std::vector<std::string>{});
    EXPECT_EQ(celebration->FindChild("NewRankArea/Name")->GetComponent<Text>()->text, "Arena 2");
}

// Every popup the settings lead to, and the update blocker, over the menu: drawn, fitting, buttons apart.
TEST_P(GameScreensTest, TheSettingsPopupsAndTheUpdateBlockerFitTheScreen) {
    StartServer();
    // The last argument asks for a development build, as the list below includes the developer
    // page.
    StartGame(server.ApiUrl(), server.GeoUrl(), false, true);
    Engine& engine = game->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }));
    PopupController& popups = *ControllerManager::Instance()->PopupController;
    const struct {
        const char* name;
        // A pointer to the member function lets one loop open each popup through the controller's
        // own method.
        void (PopupController::*show)();
    } shown[] = {{"SettingsPopup", &PopupController::ShowSettingsPopup},
                 {"SuggestionPopup", &PopupController::ShowSuggestionPopup},
                 {"GDPRPopup", &PopupController::ShowGDPRPopup},
                 {"DevPagePopup", &PopupController::ShowDevPagePopup}};
    for (const auto& popup : shown) {
        SCOPED_TRACE(popup.name);
        (popups.*popup.show)();
        // The wait is counted from the moment of opening: a popup shown at 12.0 s is looked at
        // after 12.6 s, once it has had time to come up.
        const double opened = engine.GetTime().GameTime();
        ASSERT_TRUE(RunUntil([&] { return engine.GetTime().GameTime() > opened + 0.6; }));
        ASSERT_NE(popups.ActivePopup(), nullptr);
        // The previous popup is not closed between rounds, so the name proves that the new one has
        // taken over as the active popup.
        EXPECT_EQ(popups.ActivePopup()->Owner().Name(), popup.name);
        Shot(std::string("popup_") + popup.name);
        EXPECT_EQ(LayoutFaults(popups.ActivePopup()->Owner()), std::vector<std::string>{});
    }
    popups.CloseActivePopup(true);
    // One above the build's own number is the smallest version that counts as newer, so this tests
    // the edge of the comparison.
    ControllerManager::Instance()->ConfigController->CheckUpdateVersion(ConfigController::UPDATE_VERSION + 1);
    // One frame lets the blocker come up before it is looked for.
    game->Step();
    GameObject* blocker = engine.Find("UpdateBlockerUI");
    ASSERT_NE(blocker, nullptr);
    EXPECT_TRUE(blocker->ActiveInHierarchy());
    Shot("update_blocker");
    EXPECT_EQ(LayoutFaults(*blocker), std::vector<std::string>{});
}

TEST_P(GameScreensTest, AFirstStartWithTheTutorialOptionRacesTheTutorialWithItsHud) {
    StartServer();
    StartGame(server.ApiUrl(), server.GeoUrl(), true);
    Engine& engine = game->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return engine.ActiveSceneName() == ControllerManager::GAMEPLAY_SCENE; }));
    // This is the time at which the gameplay scene was first seen active, not the start signal of
    // the race. Four seconds on, the race HUD and the tutorial's canvas are both expected to be
    // there.
    const double raceStart = engine.GetTime().GameTime();
    ASSERT_TRUE(RunUntil([&] { return engine.GetTime().GameTime() > raceStart + 4; }));
    Shot("tutorial_race");
    for (const char* canvas : {"GameplayCanvas", "TutorialCanvas"}) {
        const GameObject* root = engine.Find(canvas);
        ASSERT_NE(root, nullptr) << canvas;
        EXPECT_EQ(LayoutFaults(*root), std::vector<std::string>{}) << canvas;
    }
}

// The first match of a player who skipped the tutorial teaches the button; the next one does not.
TEST_P(GameScreensTest, TheFirstMatchTeachesHoldingTheButtonOnce) {
    std::string error;
    // Unlike StartServer, which passes an empty path, this start hands the server the ghost folder
    // of the source tree.
    ASSERT_TRUE(server.Start(dir, std::string(ZIPKART_SOURCE_DIR) + "/assets/ghosts", error)) << error;
    StartGame(server.ApiUrl(), server.GeoUrl());
    Engine& engine = game->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }));
    // Runs one match up to a second after its start and returns the hint then shown. It uses
    // EXPECT throughout, because gtest's ASSERT macros need a function that returns void.
    auto race = [&](const char* shot) {
        MatchMakingController& match = *ControllerManager::Instance()->MatchMakingController;
        bool found = false;
        match.FindOpponents([&](bool ok) { found = ok; }, 4, -1);
        EXPECT_TRUE(RunUntil([&] { return found; }));
        match.StartMatch();
        // The scene controller is looked up afresh on each frame: it is null until the gameplay
        // scene exists, and a pointer kept from an earlier scene would be stale.
        EXPECT_TRUE(RunUntil([&] {
            const auto* scene = engine.FindObjectOfType<GamePlaySceneController>();
            return scene && scene->RaceController && scene->RaceController->HasStarted() &&
                   !ControllerManager::Instance()->SceneLoadingController->IsSwitching();
        }));
        const double started = engine.GetTime().GameTime();
        EXPECT_TRUE(RunUntil([&] { return engine.GetTime().GameTime() > started + 1; }));
        const auto* hints = engine.FindObjectOfType<RaceHintsUI>();
        // Without a hints object the result below is also None, which is just what the second race
        // expects. This check tells a missing HUD from one that is silent.
        EXPECT_NE(hints, nullptr);
        if (shot != nullptr) Shot(shot);
        return hints ? hints->Shown() : RaceHint::None;
    };
    EXPECT_EQ(race("first_match_hint"), RaceHint::Hold);
    const GameObject* hint = engine.Find("HoldHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_EQ(LayoutFaults(*engine.Find("RaceHintsCanvas")), std::vector<std::string>{});
    // Left for the menu (the penalty's way back), the second match teaches nothing.
    ControllerManager::Instance()->SceneLoadingController->OpenScene(ControllerManager::MENU_SCENE);
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }));
    // Passing null skips the screenshot. The player, store and engine are the same as in the first
    // race, so the changed answer comes from the first match having been played.
    EXPECT_EQ(race(nullptr), RaceHint::None);
}

// 1280 by 720 is 16:9, and 2340 / 1080 is about 2.17, the same as 19.5 / 9. The width alone tells
// the two apart in the data folder's name, so a further size needs a width of its own.
INSTANTIATE_TEST_SUITE_P(Screens, GameScreensTest, testing::Values(ScreenSize{1280, 720}, ScreenSize{2340, 1080}),
                         [](const testing::TestParamInfo<ScreenSize>& size) {
                             // gtest allows only letters, digits and underscores in these names,
                             // hence "1280x720" without a colon or a space.
                             return fmt::format("{}x{}", size.param.width, size.param.height);
                         });

}  // namespace
}  // namespace zk
