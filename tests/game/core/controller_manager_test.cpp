/*
 * Checks the hub that holds the game's controllers: how it scales the screen, sets up the engine
 * and stays the single registered instance. The first hub to wake registers itself in a static
 * pointer and persists across scene loads; a later one stays unregistered while that pointer is
 * set. The pointer outlives each test's engine, so the tests that build a hub destroy it and run a
 * frame at the end.
 */
#include "game/core/controller_manager.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace zk {
namespace {

struct ScaleCase {
    int width, height;
    int expectedWidth, expectedHeight;
    bool scaled;
};

// Both sides shrink by the same factor, but the width alone decides whether they do.
TEST(ControllerManagerTest, ScreensFromAThousandPixelsWideAreScaledByThreeQuarters) {
    const ScaleCase cases[] = {
        {1000, 600, 750, 450, true},    // the threshold itself is scaled
        {999, 600, 999, 600, false},    // one pixel narrower is not
        {2340, 1080, 1755, 810, true},  //
        {1001, 563, 750, 422, true},    // 750.75 x 422.25 truncate
        {720, 1280, 720, 1280, false},  // only the width counts
    };
    for (const ScaleCase& c : cases) {
        const auto r = ControllerManager::ScaledResolution(c.width, c.height);
        EXPECT_EQ(r.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(r.scaled, c.scaled) << c.width << "x" << c.height;
    }
}

TEST(ControllerManagerTest, WakeUpRecordsTheScreenSetsTheResolutionAndRegistersTheFirstHubOnly) {
    TestClock clock;
    Engine engine(clock);
    int setWidth = 0, setHeight = 0;
    // The screen is passed in as a pair of functions, one reading the size and one setting it, so
    // no real display is needed. 1920 x 1080 times 0.75 is 1440 x 810.
    ControllerManager::Screen screen{[] {
                                         return Vec2{1920, 1080};
                                     },
                                     [&](int w, int h) { setWidth = w, setHeight = h; }};
    int assembled = 0;
    auto& first =
        engine.CreateObject("Hub").AddComponent<ControllerManager>([&](ControllerManager&) { ++assembled; }, screen);
    EXPECT_EQ(ControllerManager::Instance(), &first);
    EXPECT_TRUE(first.Owner().IsPersistent());
    // The size from before the scaling is kept, not the one set.
    EXPECT_EQ(ControllerManager::OrginalResolution.x, 1920);
    EXPECT_EQ(ControllerManager::OrginalResolution.y, 1080);
    EXPECT_EQ(setWidth, 1440);
    EXPECT_EQ(setHeight, 810);
    EXPECT_EQ(engine.TargetFrameRate(), 60);
    EXPECT_EQ(engine.GetScreenSleep(), ScreenSleep::NeverSleep);
    EXPECT_FALSE(engine.RunInBackground());

    auto& second = engine.CreateObject("Hub").AddComponent<ControllerManager>([&](ControllerManager&) { ++assembled; });
    EXPECT_EQ(ControllerManager::Instance(), &first) << "a duplicate hub stays unregistered";
    EXPECT_FALSE(second.Owner().IsPersistent());
    EXPECT_EQ(assembled, 2) << "a duplicate still assembles its own controllers";

    engine.Destroy(first.Owner());
    // Destroying takes effect with the frame; the pointer must then be cleared, or it would
    // dangle.
    engine.RunFrame();
    EXPECT_EQ(ControllerManager::Instance(), nullptr);
}

TEST(ControllerManagerTest, RestartReplacesTheHubWithTheReloadedStartScenesHub) {
    TestClock clock;
    Engine engine(clock);
    int hubsBuilt = 0;
    engine.RegisterScene(ControllerManager::STARTER_SCENE, [&](Engine& e) {
        ++hubsBuilt;
        // An empty assembly is accepted, giving a hub without controllers.
        e.CreateObject("ControllerManager").AddComponent<ControllerManager>(ControllerManager::Assembly{});
    });
    engine.RegisterScene(ControllerManager::MENU_SCENE, [](Engine&) {});
    engine.LoadScene(ControllerManager::STARTER_SCENE);
    engine.RunFrame();
    ControllerManager* firstHub = ControllerManager::Instance();
    ASSERT_NE(firstHub, nullptr);
    // The menu scene builds no hub, so the one found afterwards must be the first.
    engine.LoadScene(ControllerManager::MENU_SCENE);
    engine.RunFrame();
    EXPECT_EQ(ControllerManager::Instance(), firstHub) << "the hub persists across scene loads";

    // The pointer has to be cleared at once: if it still named the old hub when the start scene
    // loads, the new hub would count as a duplicate and stay unregistered.
    firstHub->RestartGame();
    EXPECT_EQ(ControllerManager::Instance(), nullptr) << "null during the restart";
    engine.RunFrame();
    EXPECT_EQ(hubsBuilt, 2);
    EXPECT_EQ(engine.ActiveSceneName(), ControllerManager::STARTER_SCENE);
    ASSERT_NE(ControllerManager::Instance(), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<ControllerManager>().size(), 1u) << "the old hub is gone";
    engine.Destroy(ControllerManager::Instance()->Owner());
    engine.RunFrame();
}

}  // namespace
}  // namespace zk
