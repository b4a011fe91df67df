/*
 * Runs a table of starting states, each with its own store, configuration and engine, and checks
 * both what IsFirstGameplayTutorialCompleted answers and what it leaves in the store. The answer
 * is false only when the option is on, the session count is 1 and the key is absent. That same
 * call stores the key, so asking again gives true.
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
        // The key is there afterwards either because the row stored it up front or because the
        // false answer just wrote it. With session 0 or 2, or the option off, asking must leave
        // the store untouched.
        EXPECT_EQ(store.HasKey(TutorialController::FIRST_GAMEPLAY_TUTORIAL_KEY), c.keyStored || !c.completed);
        EXPECT_TRUE(tutorial.IsFirstGameplayTutorialCompleted()) << "false comes at most once";
    }
}

}  // namespace
}  // namespace zk
