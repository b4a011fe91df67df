/*
 * Prints race results and, at exit, the player's totals to standard output. LateFrame looks for a
 * race controller and subscribes to its end event, whose handler prints the result.
 */
#include "game/automation/match_report.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/core/controller_manager.h"
#include "game/economy/gift_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/race_controller.h"

namespace zk {

void MatchReport::LateFrame() {
    RaceController* race = _engine.FindObjectOfType<RaceController>();
    // _watched keeps the same race from being subscribed again each frame, which would repeat its
    // result line.
    if (race == nullptr || race == _watched.Get()) return;
    _watched = race;
    _onEnded = race->OnRaceEnded.Subscribe([](const RaceResult& result) {
        // time counts hundredths of a second: 4523 prints as 45.23 s.
        std::printf("race: place %d of %d on level %d, time %.2f s\n", result.myOrder, result.participantCount,
                    result.level.id, result.time / 100.0);
        std::fflush(stdout);
    });
}

void MatchReport::OnApplicationQuit() {
    ControllerManager* hub = ControllerManager::Instance();
    // Quitting without a user controller prints nothing.
    if (hub == nullptr || hub->UserController == nullptr) return;
    const UserController& user = *hub->UserController;
    if (hub->GiftController != nullptr) {
        std::printf("player: trophies %d, gold %d, crowns %d/10\n", user.GetUserTrophy(), user.GetGold(),
                    hub->GiftController->CrownLevel());
    } else {
        std::printf("player: trophies %d, gold %d\n", user.GetUserTrophy(), user.GetGold());
    }
    std::fflush(stdout);
}

}  // namespace zk
