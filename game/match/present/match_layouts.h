#pragma once
// The match views assembled in code, in the game's flat look: the find-opponent popup in its three layouts
// (2, 4 and 8 racers) registered as popup templates, and the end-of-race page.
//
// Object names automation taps or waits for: "FindOpponentPopup" (the popup), "CancelSearchButton",
// "Loader1"… and "Opponent1"… (one per opponent slot), "RewardText1"… (one per place); "EndGamePage" (active
// while the page shows), "MenuButton" (back to the menu, committing the result), "RewardedVideoButtonAB" (the
// video offer, shown only while a video is loaded), "OrderText", "DeltaTrophyText", "DeltaGoldText",
// "CrownCount".

#include <functional>
#include <string>

#include "engine/present/gfx/sprite.h"
#include "game/match/present/end_game_page.h"

namespace zk {

class Engine;
class GarageController;
class MatchMakingController;
class PopupController;
class RankController;
class UserController;

// What the match views read and call. Pointers must outlive the views (hub controllers).
struct MatchViewLinks {
    MatchMakingController* matchMaking = nullptr;
    UserController* user = nullptr;
    const RankController* ranks = nullptr;
    const GarageController* garage = nullptr;
    // The flag picture of a country code, for the racers' name rows.
    std::function<Sprite(const std::string& countryCode)> flagOf;
};

// Registers the templates FindOpponentPopup2, FindOpponentPopup4 and FindOpponentPopup8 under the manager's
// template names.
void RegisterFindOpponentPopups(Engine& engine, const PopupController& popups, const MatchViewLinks& links);

// Builds the end-of-race page, hidden, on a canvas of its own in the active scene (above the race's HUD,
// below the popups).
EndGamePage& BuildEndGamePage(Engine& engine, const EndGamePage::Links& links);

}  // namespace zk
