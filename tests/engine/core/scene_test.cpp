/*
 * Checks how a scene load replaces objects, which objects survive it and how templates build
 * copies. The fixture registers two scenes, each building one recorded object, and stores the old
 * and new name of every scene change it is told about. LoadScene only files a request, which takes
 * effect at the end of the frame, so the tests call Frame before they look at the outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class Scenes : public EngineTest {
  protected:
    void SetUp() override {
        engine.RegisterScene("MenuScene", [this](Engine& e) { AddRecorder(e.CreateObject("menu"), "menu"); });
        engine.RegisterScene("GameplayScene", [this](Engine& e) { AddRecorder(e.CreateObject("track"), "track"); });
        changes = engine.OnActiveSceneChanged.Subscribe(
            [this](const std::string& from, const std::string& to) { sceneChanges.emplace_back(from, to); });
    }
    std::vector<std::pair<std::string, std::string>> sceneChanges;
    // Declared after the vector that its callback writes to, so it is destroyed first.
    Subscription changes;
};

TEST_F(Scenes, LoadReplacesNonPersistentObjectsAtFrameEnd) {
    GameObject& hub = engine.CreateObject("hub");
    GameObject& hubChild = engine.CreateObject("hubChild");
    hubChild.SetParent(&hub);
    engine.DontDestroyOnLoad(hubChild);  // marks the root: the whole hierarchy persists
    AddRecorder(hub, "hub");
    AddRecorder(engine.CreateObject("starter"), "starter");

    ASSERT_TRUE(engine.LoadScene("MenuScene"));
    EXPECT_NE(engine.Find("starter"), nullptr);  // applied at the end of the frame
    Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "MenuScene");
    EXPECT_EQ(engine.Find("starter"), nullptr);
    EXPECT_NE(engine.Find("hubChild"), nullptr);
    // The old object still gets a complete frame before it is torn down, because the load waits
    // for the end of that frame.
    EXPECT_THAT(CallsOf("starter"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                                "OnDisable", "OnDestroy"));
    // The new scene is built after this frame's updates, so its object is awake and enabled but
    // has not started.
    EXPECT_THAT(CallsOf("menu"), ElementsAre("Awake", "OnEnable"));

    engine.LoadScene("GameplayScene");
    Frame();
    EXPECT_EQ(engine.Find("menu"), nullptr);
    EXPECT_NE(engine.Find("track"), nullptr);
    EXPECT_NE(engine.Find("hub"), nullptr);
    EXPECT_THAT(CallsOf("hub"), ::testing::Not(::testing::Contains("OnDestroy")));
    EXPECT_THAT(sceneChanges, ElementsAre(Pair("", "MenuScene"), Pair("MenuScene", "GameplayScene")));
}

TEST_F(Scenes, PersistenceBelongsToTheRoot) {
    GameObject& hub = engine.CreateObject("hub");
    engine.DontDestroyOnLoad(hub);
    GameObject& popup = engine.CreateObject("popup");  // a scene object moved under the hub persists
    popup.SetParent(&hub);
    GameObject& detached = engine.CreateObject("detached");
    detached.SetParent(&hub);
    detached.SetParent(nullptr);  // taken out of a persistent hierarchy: stays persistent
    GameObject& sceneRoot = engine.CreateObject("sceneRoot");
    GameObject& adopted = engine.CreateObject("adopted");
    engine.DontDestroyOnLoad(adopted);
    adopted.SetParent(&sceneRoot);  // now the scene root decides

    // The root decides at the time of the load: popup was never marked itself and stays, while
    // adopted was marked and goes.
    engine.LoadScene("MenuScene");
    Frame();
    EXPECT_NE(engine.Find("popup"), nullptr);
    EXPECT_NE(engine.Find("detached"), nullptr);
    EXPECT_EQ(engine.Find("adopted"), nullptr);
    EXPECT_EQ(engine.Find("sceneRoot"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsRefusedAndLastRequestWins) {
    EXPECT_FALSE(engine.LoadScene("NoSuchScene"));
    engine.LoadScene("MenuScene");
    // This request replaces the first before either is applied, so a single change is reported,
    // with no step through MenuScene.
    engine.LoadScene("GameplayScene");
    Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "GameplayScene");
    EXPECT_EQ(engine.Find("menu"), nullptr);
    EXPECT_THAT(sceneChanges, ElementsAre(Pair("", "GameplayScene")));
}

TEST_F(Scenes, TemplatesInstantiateFreshCopiesAtAPosition) {
    engine.RegisterTemplate("Levels/Level3", [](Engine& e) -> GameObject& {
        GameObject& root = e.CreateObject("Level3");
        GameObject& marker = e.CreateObject("start");
        marker.SetParent(&root);
        marker.GetTransform().SetLocalPosition({1, 0, 0});
        return root;
    });
    GameObject* a = engine.Instantiate("Levels/Level3", {5, 2, 0});
    GameObject* b = engine.Instantiate("Levels/Level3", {-5, 0, 0});
    // Instantiate returns null for an unknown name, so the test has to stop here before a null
    // pointer is followed.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The marker keeps its local offset under the moved root: 5 + 1 gives x = 6, and y = 2 comes
    // from the root alone.
    EXPECT_EQ(a->FindChild("start")->GetTransform().Position(), Vec3(6, 2, 0));
    EXPECT_EQ(b->GetTransform().Position(), Vec3(-5, 0, 0));
    EXPECT_EQ(engine.Instantiate("Levels/Level99"), nullptr);
    EXPECT_TRUE(engine.HasTemplate("Levels/Level3"));
}

}  // namespace
}  // namespace zk::testing
