#pragma once
// Whether the first start goes straight into the tutorial race instead of the menu. The tutorial overlay
// of that race is GameplayTutorialUI; this controller only holds the once-per-installation rule.
//
// A component of the controller hub. Main thread only.

#include <functional>

#include "engine/core/component.h"

namespace zk {

class ConfigController;
class KeyValueStore;

class TutorialController : public Component {
  public:
    static constexpr const char* FIRST_GAMEPLAY_TUTORIAL_KEY = "FirstGameplayTutorialCompleted";
    // Set once the first match has taught the button.
    static constexpr const char* FIRST_MATCH_HINTS_KEY = "FirstMatchHintsShown";

    // `config` and `store` must outlive the controller; `sessionCount` reads the player record's session
    // counter (the hub wires it to UserController::GetSessionCount).
    TutorialController(const ConfigController& config, KeyValueStore& store, std::function<int()> sessionCount);

    // True unless the configuration starts from gameplay, this is the first session (count exactly 1) and
    // the store has no FIRST_GAMEPLAY_TUTORIAL_KEY. In that one case it stores the key (= 1) and answers
    // false, so false comes at most once per installation.
    bool IsFirstGameplayTutorialCompleted();

    // Whether the match about to start teaches the button: true once per installation, for a new player
    // (`maxReachedTrophy` 0) who has not raced the tutorial (no FIRST_GAMEPLAY_TUTORIAL_KEY). Then it stores
    // FIRST_MATCH_HINTS_KEY (= 1), so every later call answers false.
    bool IsFirstMatchHintDue(int maxReachedTrophy);

  private:
    const ConfigController& _configController;
    KeyValueStore& _store;
    std::function<int()> _sessionCount;
};

}  // namespace zk
