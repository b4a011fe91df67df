/*
 * Drives the tutorial's two decisions, whether the first gameplay tutorial counts as completed and
 * whether the first-match hint is due, through tables of cases. Each row builds its own temp
 * store, config, clock and engine, so a key written by one row can't leak into the next. Both
 * questions are put twice to the same component, because asking can itself write a key and so
 * change the second answer. The store is checked afterwards, since a right answer with a wrong key
 * would only show up on the next start.
 */
#include "game/race/tutorial_controller.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "tests/support/temp_store.h"

namespace zk {
namespace {

TEST(TutorialControllerTest, OnlyTheFirstCallOfTheFirstSessionWithTheOptionSkipsTheMenu) {
    const struct {
        bool startFromGameplay;
        int sessionCount;
        bool keyStored;
        bool completed;
    } cases[] = {
        {true, 1, false, false},  // the one case: the key is stored
        {false, 1, false, true}, {true, 0, false, true}, {true, 2, false, true}, {true, 1, true, true},
    };
    for (const auto& c : cases) {
        testing_support::TempStore temp;
        KeyValueStore store(temp.File());
        // The key goes in before the component exists, as if an earlier run had left it behind.
        if (c.keyStored) store.SetInt(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY, 1);
        ConfigController config(store);
        config.SetStartFromGameplay(c.startFromGameplay);
        TestClock clock;
        Engine engine(clock);
        int sessions = c.sessionCount;
        auto& tutorial =
            engine.CreateObject().AddComponent<TutorialController>(config, store, [&] { return sessions; });
        SCOPED_TRACE(testing::Message() << "option " << c.startFromGameplay << ", session " << c.sessionCount
                                        << ", key " << c.keyStored);
        EXPECT_EQ(tutorial.IsFirstGameplayTutorialCompleted(), c.completed);
        // A key is expected if the row put it there or if the answer was false. For {true, 2,
        // false} neither holds, so a plain "completed" must leave no key.
        EXPECT_EQ(store.HasKey(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY), c.keyStored || !c.completed);
        EXPECT_TRUE(tutorial.IsFirstGameplayTutorialCompleted()) << "false comes at most once";
    }
}

// The first match teaches the button once, to a new player who did not race the tutorial.
TEST(TutorialControllerTest, TheFirstMatchHintIsDueOnceForANewPlayerWhoSkippedTheTutorial) {
    const struct {
        const char* what;
        int maxReachedTrophy;
        bool tutorialRaced;
        bool due;
    } cases[] = {
        {"a new player", 0, false, true},
        {"after the tutorial race", 0, true, false},
        {"a player who has won before", 20, false, false},
    };
    for (const auto& c : cases) {
        testing_support::TempStore temp;
        KeyValueStore store(temp.File());
        if (c.tutorialRaced) store.SetInt(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY, 1);
        ConfigController config(store);
        TestClock clock;
        Engine engine(clock);
        auto& tutorial = engine.CreateObject().AddComponent<TutorialController>(config, store, [] { return 1; });
        EXPECT_EQ(tutorial.IsFirstMatchHintDue(c.maxReachedTrophy), c.due) << c.what;
        EXPECT_FALSE(tutorial.IsFirstMatchHintDue(c.maxReachedTrophy)) << c.what << ": once only";
        // The hint's own key appears only where the hint was due: the row with 20 trophies is
        // refused twice and still stores nothing.
        EXPECT_EQ(store.HasKey(TutorialController::FIRST_MATCH_HINTS_KEY), c.due) << c.what;
    }
}

}  // namespace
}  // namespace zk
