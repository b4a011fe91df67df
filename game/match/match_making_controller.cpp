/*
 * Takes a race from the choice of level to the booking of its result. FindOpponents picks a level
 * and stores the opponents, StartMatch opens the gameplay scene if they are there, and
 * OnMatchEnded books trophies, gold and crowns and leaves the trophy change for the menu in
 * MenuHandOver. _levelInfo is shared by all these steps, so it has to stay that of the running
 * race until the result is in. The tutorial enters at the scene step, without a search.
 */
#include "game/match/match_making_controller.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/rules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/net/network_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"
#include "game/ui/menu_hand_over.h"

namespace zk {

MatchMakingController::MatchMakingController(Random& random, std::filesystem::path levelsDir)
    : _random(random), _levelsDir(levelsDir.empty() ? DefaultLevelsDir() : std::move(levelsDir)) {}

void MatchMakingController::Init(Links links) {
    _links = std::move(links);
}

int MatchMakingController::LevelVersion(int levelNumber) {
    // Versions are cached per level, including the fallback 1 of an unreadable file, so each file
    // is read and its error logged once per controller.
    if (auto it = _levelVersions.find(levelNumber); it != _levelVersions.end()) return it->second;
    LevelMap map;
    std::string error;
    std::string file = levelNumber == 0 ? "tutorial.tmj" : "level" + std::to_string(levelNumber) + ".tmj";
    int version = 1;
    if (LoadLevelMapFile((_levelsDir / file).string(), map, error)) {
        version = map.version;
    } else {
        // The race cannot build this level either; the version only labels the result.
        log::Error("MatchMaking: level {} unreadable, version taken as 1: {}", levelNumber, error);
    }
    _levelVersions[levelNumber] = version;
    return version;
}

void MatchMakingController::LoadLevel(int levelNumber) {
    _lastPlayedLevelId = levelNumber;
    _loadedLevel = levelNumber == 0 ? std::string(TUTORIAL_LEVEL_TEMPLATE) : LevelTemplateName(levelNumber);
    _levelInfo = LevelDTO{levelNumber, LevelVersion(levelNumber)};
}

void MatchMakingController::FindOpponents(std::function<void(bool)> callback, int participantCount, int forLevel) {
    int level = forLevel;
    if (forLevel == -1) {
        // Draws again until the level differs from the last one loaded, which needs at least two
        // levels to end. An explicit forLevel may repeat the last level.
        do {
            level = _random.Range(1, MAX_LEVEL + 1);
        } while (level == _lastPlayedLevelId);
    }
    LoadLevel(level);
    // Dropping the old opponents keeps StartMatch from racing them on the new level before the
    // answer is in.
    _opponents.reset();
    _matchCanceled = false;
    // Each search takes its own number, and the callback compares it with the latest. If search 4
    // is answered after search 5 began, its opponents are dropped, but its caller still hears
    // false.
    int searchId = ++_searchId;
    log::Info("FindOpponents level={} participants={}", level, participantCount);
    if (_links.network == nullptr) {
        log::Error("FindOpponents: no network controller");
        if (callback) callback(false);
        return;
    }
    auto done = std::make_shared<std::function<void(bool)>>(std::move(callback));
    _links.network->FindOpponentRequest(
        _levelInfo, participantCount, [this, searchId, participantCount, done](const FindOpponentResponseDTO& answer) {
            auto report = [&](bool ok) {
                if (*done) (*done)(ok);
            };
            if (searchId != _searchId) {
                log::Warning("FindOpponents: answer of an older search dropped");
                report(false);
                return;
            }
            // The race and the popup expect one opponent per slot; a short list cannot be raced as asked.
            auto need = static_cast<std::size_t>(std::max(participantCount - 1, 0));
            // Four participants need three opponents: an answer with five is cut to the first
            // three, one with two fails the search. A count of 0 or 1 needs none.
            if (!answer.success || answer.opponents.size() < need) {
                log::Warning("FindOpponents failed: success={} opponents={} needed={}", answer.success,
                             answer.opponents.size(), need);
                report(false);
                return;
            }
            _opponents.emplace(answer.opponents.begin(), answer.opponents.begin() + static_cast<std::ptrdiff_t>(need));
            report(true);
        });
}

void MatchMakingController::OpenGameplayScene() {
    // Allows one result to be booked; OnMatchEnded takes the mark away again.
    _resultPending = true;
    if (_links.user) _links.user->SetUserInGame(true);
    if (_links.openScene) _links.openScene(GAMEPLAY_SCENE);
}

void MatchMakingController::StartMatch() {
    // A cancel is used up by the one start it blocks. The opponents stay stored, so another
    // StartMatch without a new search would go ahead.
    if (_matchCanceled) {
        log::Info("StartMatch: match cancelled");
        _matchCanceled = false;
        return;
    }
    if (!_opponents) {
        log::Error("StartMatch: no opponents found; the race is not started");
        return;
    }
    if (_links.user) _links.user->SetLastPlayedLevel(_levelInfo);
    OpenGameplayScene();
}

void MatchMakingController::StartFirstGameplayTutorial() {
    LoadLevel(0);
    // The tutorial is labelled version 1 whatever LoadLevel read from its map file.
    _levelInfo.version = 1;
    _isPlayingTutorialLevel = true;
    OpenGameplayScene();
}

void MatchMakingController::CancelFirstMatchWillStart() {
    _matchCanceled = true;
}

int MatchMakingController::TrophyAfterPlace(int trophy, int myOrder) {
    return rules::TrophyAfterPlace(myOrder, trophy);
}

// Besides working out the trophies this changes the win sequence, so it must run once per race. It
// returns the new total, not the difference, and 0 without a user.
int MatchMakingController::CalculateTrophy(int myOrder) {
    if (_links.user == nullptr) return 0;
    UserController& user = *_links.user;
    if (myOrder == 1) {
        user.IncreaseUserWinSequence();
    } else {
        user.ResetUserWinSequence();
    }
    return TrophyAfterPlace(user.GetUserTrophy(), myOrder);
}

void MatchMakingController::OnMatchEnded(int myOrder, bool isVideoWatched, const std::string& record, int time,
                                         int carId, int participantCount) {
    // A repeated call would grant trophies, gold and crowns a second time.
    if (!_resultPending) {
        log::Warning("OnMatchEnded: no race waiting for its result; ignored");
        return;
    }
    _resultPending = false;
    _isPlayingTutorialLevel = false;
    log::Info("OnMatchEnded order={} participants={} video={}", myOrder, participantCount, isVideoWatched);
    // Runs while the user record still holds the trophies and gold from before the race.
    if (_links.sync) {
        _links.sync->SyncMatchResult(myOrder, isVideoWatched, record, _levelInfo, true, time, carId, participantCount);
    }
    if (_links.user == nullptr) return;
    UserController& user = *_links.user;

    // Read before SetUserTrophy, since the menu gets the difference: going from 100 to 130 hands
    // over 30, and a loss gives a negative number.
    int oldTrophy = user.GetUserTrophy();
    int newTrophy = CalculateTrophy(myOrder);
    user.SetUserTrophy(newTrophy);
    user.SetUserInGame(false);

    if (_links.ranks) {
        const int gold = _links.ranks->GetCurrentRaceGold(myOrder, participantCount, isVideoWatched);
        user.SetDailyReceivedGold(user.GetDailyReceivedGold() + gold);
        user.SetGold(user.GetGold() + gold);
    }

    // The same amount counts as crowns and as tournament points; without the hook it is 0 and
    // neither is added.
    int crowns = _links.crownAmountForRace ? _links.crownAmountForRace(myOrder, participantCount) : 0;
    if (crowns > 0) {
        if (_links.addCrowns) _links.addCrowns(crowns);
        if (_links.addTournamentPoints) _links.addTournamentPoints(crowns);
    }

    MenuHandOver::DeltaTrophy = newTrophy - oldTrophy;

    int oldMax = user.GetUserMaxReachedTrophy();
    // Only a new personal best can bring a celebration. With a best of 300, falling to 280 and
    // climbing back to 295 shows nothing, and a new best within the same rank only raises the
    // maximum. The old maximum is kept in oldMax because the setter overwrites it before the ranks
    // are compared.
    if (newTrophy > oldMax) {
        user.SetUserMaxReachedTrophy(newTrophy);
        if (_links.ranks && _links.ranks->GetRankOrder(oldMax) < _links.ranks->GetCurrentRankOrder()) {
            MenuHandOver::ShowRankUpCelebration = true;
        }
    }
}

}  // namespace zk
