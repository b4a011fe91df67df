/*
 * Sequences start-up in two halves. Start fetches the controllers from the hub, initialises the
 * network and sync controllers, then hands InitUser a callback; OnUserReady continues from there
 * with session bookkeeping, any exit penalty, the store and the first scene. The controller
 * pointers cached in Start are what the second half works with, so it must not run before Start
 * has filled them.
 */
#include "game/core/present/starter_scene_controller.h"

#include "engine/core/log.h"
#include "game/config/config_controller.h"
#include "game/core/controller_manager.h"
#include "game/core/in_game_exit_penalty.h"
#include "game/core/present/hub_assembly.h"
#include "game/core/present/loading_ui.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/economy/purchase_controller.h"
#include "game/match/match_making_controller.h"
#include "game/monetisation/analytics_controller.h"
#include "game/net/time_controller.h"
#include "game/race/tutorial_controller.h"

namespace zk {

void StarterSceneController::Start() {
    ControllerManager* hub = ControllerManager::Instance();
    if (hub == nullptr) {
        log::Error("StarterSceneController: no controller hub; start-up cannot run");
        return;
    }
    _userController = hub->UserController;
    _facebookController = hub->FacebookController;
    _syncController = hub->SyncController;
    _matchMakingController = hub->MatchMakingController;
    _analyticsController = hub->AnalyticsController;
    _timeController = hub->TimeController;
    _configController = hub->ConfigController;
    _tutorialController = hub->TutorialController;

    hub->NetworkController->Init(NetworkLinks(*hub));
    _syncController->Init(SyncLinks(*hub));
    Ref<StarterSceneController> self(this);
    // The callback may come after this object is gone, hence the Ref check instead of a bare this.
    _userController->InitUser(UserLinks(*hub), [self](bool loggedIn) {
        if (self) self->OnUserReady(loggedIn);
    });
}

// The login result is ignored: the sequence goes on the same way for either value.
void StarterSceneController::OnUserReady(bool /*loggedIn*/) {
    ControllerManager* hub = ControllerManager::Instance();
    if (hub == nullptr) return;  // a restart is under way
    // A run that ended during a race is punished first; the sequence then runs again from the top, counting
    // a second session.
    for (;;) {
        // Checked before the count is raised, since afterwards a first start could no longer be
        // told from a later one; a second pass of the loop therefore skips the tests.
        if (_userController->GetSessionCount() == 0 && _configController) {
            _userController->SetVidoraAdsAbStatus(_configController->EnterAvailableAbTests());
        }
        _userController->IncreaseSessionCount();
        if (_analyticsController && _timeController) {
            _analyticsController->SendRetentionEvent(_timeController->GetServerUTCTimestamp());
        }
        // The only way out of the loop, so the penalty has to clear the in-game state or start-up
        // would never move on.
        if (!_userController->IsUserInGame()) break;
        ApplyInGameExitPenalty(*hub, PenaltyPath::StartUp);
    }
    if (zk::LoadingUI* loading = LoadingUI.Get()) loading->LoadingCompleted();
    if (hub->PurchaseController) hub->PurchaseController->Init();

    // The tutorial race needs the config option on and the tutorial not yet completed; a missing
    // config, tutorial or match-making controller leads to the menu instead.
    const bool tutorialFirst = _configController && _configController->IsStartFromGameplay() && _tutorialController &&
                               !_tutorialController->IsFirstGameplayTutorialCompleted();
    if (tutorialFirst && _matchMakingController) {
        _matchMakingController->StartFirstGameplayTutorial();
    } else {
        hub->SceneLoadingController->OpenScene(ControllerManager::MENU_SCENE);
    }
}

}  // namespace zk
