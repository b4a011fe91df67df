#pragma once
// The start-up sequence of "StarterScene": initialises the backend client and the result queue, loads (or
// creates) the player record and logs in, waiting with the loading bar for as long as the backend cannot be
// reached; then enters the A/B tests on a first start, counts the session, sends the retention event,
// punishes a race left by killing the app, initialises the store, and opens the menu, or on a first start
// with the tutorial option the tutorial race.
//
// One per start scene; it starts after every object of the scene has woken. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class AnalyticsController;
class ConfigController;
class FacebookController;
class LoadingUI;
class MatchMakingController;
class SyncController;
class TimeController;
class TutorialController;
class UserController;

class StarterSceneController : public Component {
  public:
    // Scene reference; may be unset (the sequence then runs without a bar).
    Ref<zk::LoadingUI> LoadingUI;

    void Start() override;

  private:
    void OnUserReady(bool loggedIn);

    UserController* _userController = nullptr;
    FacebookController* _facebookController = nullptr;
    SyncController* _syncController = nullptr;
    MatchMakingController* _matchMakingController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    TimeController* _timeController = nullptr;
    ConfigController* _configController = nullptr;
    TutorialController* _tutorialController = nullptr;
};

}  // namespace zk
