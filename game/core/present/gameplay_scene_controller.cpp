/*
 * Builds one race when the component wakes and judges each return from the background. Awake takes
 * the controllers from the hub, obtains a level, fills the session options, then creates window,
 * session, standings and end page in that order, since each uses the ones before it. The window
 * depends on the audio controller; without it the race is still built, with a null view.
 * OnApplicationPause stores the time of leaving and lets OnResume choose between going on, losing
 * the race and restarting.
 */
#include "game/core/present/gameplay_scene_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/canvas.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/core/controller_manager.h"
#include "game/core/in_game_exit_penalty.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/core/present/ultra_wide_screen_scaler.h"
#include "game/economy/gift_controller.h"
#include "game/match/match_making_controller.h"
#include "game/match/present/end_game_page.h"
#include "game/match/present/match_layouts.h"
#include "game/net/network_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"
#include "game/race/race_standings.h"
#include "game/race/tutorial_controller.h"

namespace zk {

GamePlaySceneController::GamePlaySceneController(bool isGamePlayDevelopment, int developmentCarId)
    : IsGamePlayDevelopment(isGamePlayDevelopment), DevelopmentCarId(developmentCarId) {}
// Defined here, where RaceWindow and RaceSession are complete types; the header only declares
// them, and unique_ptr needs the full type to delete its object.
GamePlaySceneController::~GamePlaySceneController() = default;

GamePlaySceneController::ResumeAction GamePlaySceneController::OnResume(std::chrono::system_clock::duration away,
                                                                        bool raceFinished) {
    // The longer limit is tested first because such an absence exceeds the shorter one too. Six
    // minutes away restarts even after the finish; three seconds away loses a running race but
    // leaves a finished one alone. Both comparisons are strict, so exactly 2.5 s continues.
    if (away > RESTART_AFTER) return ResumeAction::Restart;
    if (away > LOSE_RACE_AFTER && !raceFinished) return ResumeAction::LoseRace;
    return ResumeAction::Continue;
}

void GamePlaySceneController::Awake() {
    ControllerManager* hub = ControllerManager::Instance();
    if (hub == nullptr) {
        log::Error("GamePlaySceneController: no controller hub");
        return;
    }
    _matchMakingController = hub->MatchMakingController;
    _syncController = hub->SyncController;
    _userController = hub->UserController;
    _advertisementController = hub->AdvertisementController;
    Engine& engine = GetEngine();

    Level* level = nullptr;
    RaceSessionOptions options;
    if (IsGamePlayDevelopment) {
        level = engine.FindObjectOfType<Level>();
        if (level == nullptr) {
            log::Error("GamePlaySceneController: development mode without a level in the scene");
            return;
        }
        log::Info("Development level: {}", level->Owner().Name());
        options.carId = DevelopmentCarId;
    } else {
        const std::string& templateName = _matchMakingController->GetLoadedLevel();
        // Templates are registered on demand, when the engine does not know the chosen name yet,
        // so a later race whose template is already known skips this step.
        if (!engine.HasTemplate(templateName)) RegisterLevelTemplates(engine);
        GameObject* root = engine.Instantiate(templateName);
        level = root ? root->GetComponent<Level>() : nullptr;
        if (level == nullptr) {
            // Nothing to race on: back to the menu rather than a frozen empty scene. The match has not
            // started, so the in-game flag goes with it.
            log::Error("GamePlaySceneController: level template '{}' cannot be built", templateName);
            if (_userController) _userController->SetUserInGame(false);
            hub->SceneLoadingController->OpenScene(ControllerManager::MENU_SCENE);
            return;
        }
        // A tutorial runs as level 0 and not as a match, and any opponents matchmaking still holds
        // are ignored. Other races use level 1.
        const bool tutorial = _matchMakingController->IsPlayingTutorialLevel();
        options.level = tutorial ? 0 : 1;
        options.match = !tutorial;
        if (const auto& opponents = _matchMakingController->GetOpponents(); opponents && !tutorial) {
            options.opponents = *opponents;
        }
        if (_userController) {
            options.carId = _userController->GetSelectedCarId();
            options.nickname = _userController->GetNickname();
            options.countryCode = _userController->GetCountryCode();
        }
    }
    // Everything that needs the window hangs on this condition, so each later use of _window tests
    // it for null.
    if (hub->AudioController) {
        _window = RaceWindow::Create(engine, *hub->AudioController);
        if (hub->RankController) _window->SetArena(hub->RankController->GetCurrentRankOrder());
        if (zk::CountryFlagController* flags = hub->CountryFlagController) {
            _window->FlagOf = [flags](const std::string& code) { return flags->GetFlagOfReceivedCode(code); };
        }
        for (const char* canvas : {"GameplayCanvas", "MinimapCanvas"}) {
            if (GameObject* object = engine.Find(canvas)) object->AddComponent<UltraWideScreenScaler>();
        }
        if (hub->NetworkController) {
            // The closure keeps its own Ref and tests it on every poll, so input is held while the
            // blocker is active and a missing blocker holds nothing.
            Ref<GameObject> blocker = hub->NetworkController->NoConnectionBlocker;
            _window->SetInputBlocker([blocker] { return blocker && blocker->ActiveInHierarchy(); });
        }
    }
    // The hint is limited to real matches: development races and the tutorial are ruled out before
    // the tutorial controller is asked, with the player's highest trophy count.
    if (_window && !IsGamePlayDevelopment && !_matchMakingController->IsPlayingTutorialLevel() &&
        hub->TutorialController && _userController &&
        hub->TutorialController->IsFirstMatchHintDue(_userController->GetUserMaxReachedTrophy())) {
        _window->TeachTheButton();
    }
    _session = std::make_unique<RaceSession>(engine, *hub->GarageController, *hub->ConfigController,
                                             _window ? _window->View() : nullptr);
    // The level must begin before the window attaches and before Race() is read, as both work on
    // the race this call sets up.
    _session->BeginOnLevel(*level, options);
    if (_window) _window->Attach(*_session);
    RaceController = _session->Race();
    if (_window && !IsGamePlayDevelopment && RaceController) {
        // The player comes first and the opponents follow in the order the session received them,
        // so three opponents give four names and a tutorial gives just "You".
        std::vector<std::string> names{"You"};
        for (const OpponentDTO& opponent : options.opponents) names.push_back(opponent.nickname);
        _standings = &RaceController->Owner().AddComponent<RaceStandings>(*RaceController, std::move(names));
        OpenEndGamePageAtTheEnd(*hub);
    }
}

// Needs _window and _standings to be set, which Awake ensures by calling it last. The page is
// built at the start of the race, and the window's callback later fills it from the race result.
void GamePlaySceneController::OpenEndGamePageAtTheEnd(ControllerManager& hub) {
    EndGamePage::Links links;
    links.matchMaking = hub.MatchMakingController;
    links.user = hub.UserController;
    links.ranks = hub.RankController;
    links.ads = hub.AdvertisementController;
    links.analytics = hub.AnalyticsController;
    links.audio = hub.AudioController;
    links.crownAmountForRace = &GiftController::GetCrownAmountForRace;
    // Captures a copy of the Ref, not the controller itself, and returns an empty list once the
    // standings component is gone.
    links.standings = [standings = _standings] {
        return standings ? standings->Standings() : std::vector<RaceStanding>{};
    };
    zk::SceneLoadingController* scenes = hub.SceneLoadingController;
    links.openScene = [scenes](const std::string& sceneName) { scenes->OpenScene(sceneName); };
    EndGamePage& page = BuildEndGamePage(GetEngine(), links);
    if (page.Canvas) page.Canvas->Owner().AddComponent<UltraWideScreenScaler>();
    // The window keeps this callback, so it holds a Ref to the page and tests it before showing
    // the result.
    Ref<EndGamePage> pageRef(&page);
    _window->OpenEndGamePage = [pageRef](const RaceResult& result) {
        if (pageRef) {
            pageRef->ShowEndGamePage(result.myOrder, result.record, result.level, result.time, result.carId,
                                     result.participantCount);
        }
    };
}

// Both ends of an absence are read through here, so an injected clock governs the whole
// measurement.
std::chrono::system_clock::time_point GamePlaySceneController::Now() const {
    return now ? now() : std::chrono::system_clock::now();
}

void GamePlaySceneController::OnApplicationPause(bool paused) {
    if (paused) {
        _pauseTime = Now();
        return;
    }
    // A resume with no recorded pause is ignored. Clearing the time below means one pause is
    // judged once, even if a second resume event arrives.
    if (!_pauseTime) return;
    const auto away = Now() - *_pauseTime;
    _pauseTime.reset();
    ControllerManager* hub = ControllerManager::Instance();
    if (hub == nullptr) return;
    const bool finished = RaceController && RaceController->IsRaceFinished();
    switch (OnResume(away, finished)) {
        case ResumeAction::Restart:
            hub->RestartGame();
            break;
        case ResumeAction::LoseRace:
            log::Info("Focus Lost > Game Lost");
            // The penalty comes before the scene change because it leaves the trophy loss in
            // MenuHandOver for the menu that opens next.
            ApplyInGameExitPenalty(*hub, PenaltyPath::FocusLost);
            hub->SceneLoadingController->OpenScene(ControllerManager::MENU_SCENE);
            break;
        case ResumeAction::Continue:
            break;
    }
}

}  // namespace zk
