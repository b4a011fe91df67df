/*
 * Charges an abandoned race as a fourth place: the result goes to sync, then the trophies and the
 * menu's message change, then the in-game flag clears. The exit event is sent last, on the
 * start-up path alone.
 */
#include "game/core/in_game_exit_penalty.h"

#include "common/wire/wire.h"
#include "game/core/controller_manager.h"
#include "game/match/match_making_controller.h"
#include "game/monetisation/analytics_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/menu_hand_over.h"

namespace zk {

namespace {
// The uploaded result and the trophy calculation share this place, so the two cannot disagree.
constexpr int PENALTY_ORDER = 4;
constexpr int PENALTY_PARTICIPANTS = 4;
}  // namespace

void ApplyInGameExitPenalty(ControllerManager& hub, PenaltyPath path) {
    if (hub.SyncController) {
        hub.SyncController->SyncMatchResult(PENALTY_ORDER, false, "", LevelDTO{}, false, 0, 0, PENALTY_PARTICIPANTS);
    }
    if (hub.UserController && hub.MatchMakingController) {
        // Read before the trophies are overwritten: 200 before and 188 after hand the menu -12, a
        // signed change.
        const int before = hub.UserController->GetUserTrophy();
        hub.UserController->SetUserTrophy(hub.MatchMakingController->CalculateTrophy(PENALTY_ORDER));
        // The menu tells the player what leaving cost.
        MenuHandOver::LeftRace = true;
        MenuHandOver::LeftRaceTrophies = hub.UserController->GetUserTrophy() - before;
    }
    if (hub.UserController) hub.UserController->SetUserInGame(false);
    if (path == PenaltyPath::StartUp && hub.AnalyticsController && hub.UserController) {
        hub.AnalyticsController->SendExitFromRaceEvent(hub.UserController->GetLastPlayedLevel());
    }
}

}  // namespace zk
