#pragma once
// Takes a match from the play button to the race and from the race result to the player's record: picks the
// level (1 to MAX_LEVEL at random, never the previous one), asks the backend for opponents on it (each brings
// its ghost record), opens the race scene, and when the race is over queues the result for upload and applies
// its local consequences: trophies by place, gold by the arena's reward, crowns, tournament points and the
// menu's trophy-bar animation and rank-up celebration. Also starts the first tutorial race.
//
// The backend is authoritative: the match-complete answer (handled by the result queue) overwrites trophies,
// gold and crown level with the server's totals after the local change made here.
//
// One of the hub's controllers, living for the whole run. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/wire/match_dto.h"

namespace zk {

class NetworkController;
class Random;
class RankController;
class SyncController;
class UserController;

class MatchMakingController {
  public:
    static constexpr int MAX_LEVEL = 8;
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";

    // Whom the controller calls; the hub wires these. Pointers must outlive the controller. The hooks of
    // controllers that may not exist yet (gifts, tournaments, scene switch) are skipped when unset.
    struct Links {
        NetworkController* network = nullptr;
        SyncController* sync = nullptr;
        UserController* user = nullptr;
        const RankController* ranks = nullptr;
        // GiftController::GetCrownAmountForRace: crowns (0..3) for a place among `participants`.
        std::function<int(int myOrder, int participants)> crownAmountForRace;
        // GiftController's CrownLevel grows by `crowns`.
        std::function<void(int crowns)> addCrowns;
        // TournamentController's MyPoint grows by `points`.
        std::function<void(int points)> addTournamentPoints;
        // SceneLoadingController::OpenScene.
        std::function<void(const std::string& sceneName)> openScene;
    };

    // `random` (the engine's shared generator) must outlive the controller. Level versions are read from the
    // maps in `levelsDir` (the shipped ones by default) the first time each level is chosen.
    explicit MatchMakingController(Random& random, std::filesystem::path levelsDir = {});

    void Init(Links links);

    // Chooses the level (`forLevel` −1: at random, never the previous one; otherwise that level), then asks
    // the backend for `participantCount` − 1 opponents on it. `callback(true)` once they are known (see
    // GetOpponents); `callback(false)` when the backend failed, answered garbage or too few opponents. A
    // search started while another is waiting makes the older one answer false. `callback` runs once, on the
    // main thread. Clears a cancel mark left by an earlier search.
    void FindOpponents(std::function<void(bool)> callback, int participantCount, int forLevel);
    // Opens the race scene for the found match (LastPlayedLevel and InGame stored first), unless the match
    // was cancelled meanwhile: then the cancel mark is cleared and nothing happens.
    void StartMatch();
    // The tutorial race: no opponents, no backend request; InGame set and the race scene opened.
    void StartFirstGameplayTutorial();
    // Marks the match of the search under way not to start (the menu does it after a long pause).
    void CancelFirstMatchWillStart();

    // Called once per finished race by the end-of-race page; `time` in hundredths of a second. Queues and
    // uploads the result and applies trophies, gold (doubled when `isVideoWatched`), crowns, tournament
    // points, the menu's DeltaTrophy and rank-up flag, and clears InGame. A second call for the same race is
    // ignored (logged), so the result is applied exactly once.
    void OnMatchEnded(int myOrder, bool isVideoWatched, const std::string& record, int time, int carId,
                      int participantCount);

    // The player's trophy count after finishing in place `myOrder`: +20, +10, −10, −20 (4th and worse), never
    // below 0. Changes the win sequence at once (+1 on a win, reset otherwise); the caller sets the count.
    int CalculateTrophy(int myOrder);
    // The trophy rule alone (rules::TrophyAfterPlace): the count after finishing in place `myOrder` with
    // `trophy` trophies.
    static int TrophyAfterPlace(int trophy, int myOrder);

    // The opponents of the last successful search, none before one or while a search is under way.
    const std::optional<std::vector<OpponentDTO>>& GetOpponents() const { return _opponents; }
    // The template name of the chosen level ("Levels/Level3", "Levels/TutorialLevel"); empty before any.
    const std::string& GetLoadedLevel() const { return _loadedLevel; }
    const LevelDTO& GetLevelInfo() const { return _levelInfo; }
    bool IsPlayingTutorialLevel() const { return _isPlayingTutorialLevel; }
    bool IsMatchCanceled() const { return _matchCanceled; }
    // Level of the previous match in this run; 0 before any and after the tutorial.
    int LastPlayedLevelId() const { return _lastPlayedLevelId; }

  private:
    void LoadLevel(int levelNumber);
    int LevelVersion(int levelNumber);
    void OpenGameplayScene();

    Random& _random;
    std::filesystem::path _levelsDir;
    Links _links;
    std::optional<std::vector<OpponentDTO>> _opponents;
    std::string _loadedLevel;
    LevelDTO _levelInfo;
    int _lastPlayedLevelId = 0;
    bool _matchCanceled = false;
    bool _isPlayingTutorialLevel = false;
    // A race was started and its result not applied yet: guards OnMatchEnded against a second call.
    bool _resultPending = false;
    // Numbers the searches, so that only the latest one's answer is taken.
    int _searchId = 0;
    std::map<int, int> _levelVersions;
};

}  // namespace zk
