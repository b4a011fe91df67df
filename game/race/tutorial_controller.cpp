/*
 * Answers two once-only questions by whether a key exists in the store: each method writes its key
 * in the same call that gives its one special answer, before the tutorial or hint has run.
 */
#include "game/race/tutorial_controller.h"

#include "game/config/config_controller.h"

namespace zk {

TutorialController::TutorialController(const ConfigController& config, KeyValueStore& store,
                                       std::function<int()> sessionCount)
    : _configController(config), _store(store), _sessionCount(std::move(sessionCount)) {}

bool TutorialController::IsFirstGameplayTutorialCompleted() {
    if (!_configController.IsStartFromGameplay()) return true;
    // An empty callback counts as not being the first session.
    if (!_sessionCount || _sessionCount() != 1) return true;
    if (_store.HasKey(FIRST_GAMEPLAY_TUTORIAL_KEY)) return true;
    _store.SetInt(FIRST_GAMEPLAY_TUTORIAL_KEY, 1);
    return false;
}

bool TutorialController::IsFirstMatchHintDue(int maxReachedTrophy) {
    if (maxReachedTrophy != 0 || _store.HasKey(FIRST_GAMEPLAY_TUTORIAL_KEY) || _store.HasKey(FIRST_MATCH_HINTS_KEY))
        return false;
    _store.SetInt(FIRST_MATCH_HINTS_KEY, 1);
    return true;
}

}  // namespace zk
