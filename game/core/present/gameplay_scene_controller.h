#pragma once
// The driver of "GameplayScene": builds the race on the level matchmaking chose (or, in development mode,
// on the level already in the scene) with its camera, input and HUD, and punishes leaving a running race
// through the app switcher: away for more than 2.5 s loses the race at once, more than 5 minutes restarts
// the game.
//
// One per gameplay scene; main thread only. Reaches the controllers through the hub.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class AdvertisementController;
class ControllerManager;
class MatchMakingController;
class RaceController;
class RaceSession;
class RaceStandings;
class RaceWindow;
class SyncController;
class UserController;

class GamePlaySceneController : public Component {
  public:
    static constexpr std::chrono::milliseconds LOSE_RACE_AFTER{2500};
    static constexpr std::chrono::minutes RESTART_AFTER{5};

    // What a return from the background does to the race.
    enum class ResumeAction { Continue, LoseRace, Restart };
    // More than RESTART_AFTER away: restart; more than LOSE_RACE_AFTER with the race still running: lose it.
    static ResumeAction OnResume(std::chrono::system_clock::duration away, bool raceFinished);

    // Scene settings: the scene already holds a level, raced without a match by DevelopmentCarId.
    const bool IsGamePlayDevelopment;
    const int DevelopmentCarId;
    // Local time, injectable for the pause rule's tests.
    std::function<std::chrono::system_clock::time_point()> now;

    // Set once the race is built (in Awake).
    Ref<zk::RaceController> RaceController;

    // The scene settings are given at creation: the race is built when the component wakes.
    explicit GamePlaySceneController(bool isGamePlayDevelopment = false, int developmentCarId = 0);
    ~GamePlaySceneController() override;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    RaceSession* Session() const { return _session.get(); }

  private:
    std::chrono::system_clock::time_point Now() const;
    // Builds the end-of-race page and has the race open it when the player's result is in.
    void OpenEndGamePageAtTheEnd(ControllerManager& hub);

    SyncController* _syncController = nullptr;
    UserController* _userController = nullptr;
    AdvertisementController* _advertisementController = nullptr;
    MatchMakingController* _matchMakingController = nullptr;
    std::unique_ptr<RaceWindow> _window;
    std::unique_ptr<RaceSession> _session;
    Ref<RaceStandings> _standings;
    std::optional<std::chrono::system_clock::time_point> _pauseTime;
};

}  // namespace zk
