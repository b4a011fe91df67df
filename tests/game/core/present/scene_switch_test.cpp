// Scene switching with the fade curtain, the ultra-wide canvas rule and the splash fit.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "game/core/present/loading_ui.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/core/present/ultra_wide_screen_scaler.h"

namespace zk {
namespace {

// Runs the real loader on a bare engine, with a curtain image and a menu scene that only counts
// how often it is built. Tests call OpenScene and then step time with RunFor to see what has
// happened at each point of the fade.
class SceneSwitchTest : public testing::Test {
  protected:
    TestClock clock;
    Engine engine{clock};
    SceneLoadingController* loader = nullptr;
    Image* curtain = nullptr;
    int menuBuilds = 0;

    void SetUp() override {
        engine.RegisterScene("MenuScene", [this](Engine&) { ++menuBuilds; });
        GameObject& hub = engine.CreateObject("Hub");
        // The hub must survive the scene load, since it carries the loader, and the curtain is its
        // child. Otherwise the switch would destroy both halfway through.
        engine.DontDestroyOnLoad(hub);
        loader = &hub.AddComponent<SceneLoadingController>(nullptr);
        GameObject& dark = engine.CreateObject("DarkImage");
        dark.SetParent(&hub);
        dark.AddComponent<RectTransform>();
        curtain = &dark.AddComponent<Image>();
        // Off at the start, so a test can tell that OpenScene itself turns it on.
        dark.SetActive(false);
        loader->DarkImage = curtain;
    }
    void RunFor(double seconds) {
        // The small slack keeps rounding in the summed steps from adding a frame: RunFor(0.4) is
        // meant to be 20 frames, not 21.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            clock.AdvanceSeconds(0.02);
            engine.RunFrame();
        }
    }
};

TEST_F(SceneSwitchTest, TheCurtainFadesInThenTheSceneLoadsThenTheCurtainFadesOut) {
    loader->OpenScene("MenuScene");
    // No frame has run yet, so the curtain is switched on, coloured and made fully transparent by
    // OpenScene itself.
    EXPECT_TRUE(curtain->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(curtain->color.a, 0);
    EXPECT_FLOAT_EQ(curtain->color.r, 34 / 255.0f);
    EXPECT_FLOAT_EQ(curtain->color.b, 60 / 255.0f);

    RunFor(0.4);
    EXPECT_EQ(menuBuilds, 0) << "the scene waits for the curtain";
    EXPECT_GT(curtain->color.a, 0.5f);
    // This brings the total to 0.6 s, so the load falls between 0.4 s and 0.6 s. The switch still
    // counts as running, because the curtain has yet to fade out.
    RunFor(0.2);
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(engine.ActiveSceneName(), "MenuScene");
    EXPECT_TRUE(loader->IsSwitching());

    RunFor(0.6);
    EXPECT_FALSE(curtain->Owner().ActiveSelf()) << "the curtain is off once faded out";
    EXPECT_FLOAT_EQ(curtain->color.a, 0);
    EXPECT_FALSE(loader->IsSwitching());
}

TEST_F(SceneSwitchTest, AnUnknownSceneLeavesTheCurtainDown) {
    loader->OpenScene("NoSuchScene");
    // As long as a complete successful switch in the test above: 0.4 + 0.2 + 0.6 s.
    RunFor(1.2);
    EXPECT_FALSE(curtain->Owner().ActiveSelf());
    EXPECT_FALSE(loader->IsSwitching());
}

// The shorter side divided by the longer is compared with 9/16 = 0.5625, and only a smaller ratio
// is ultra-wide. 1080/2340 is about 0.46 and counts; 1080/1920 is exactly the limit and does not.
// A width of 0 gives false.
TEST(UltraWideScreenScalerTest, ScreensNarrowerThanNineBySixteenInEitherOrientation) {
    const struct {
        float width, height;
        bool ultraWide;
    } cases[] = {
        {1080, 1920, false},  // 0.5625 exactly keeps the reference
        {1100, 2000, true},   // 0.55
        {1920, 1080, false},  // landscape judged by its inverse
        {2340, 1080, true},   // 19.5 : 9
        {1280, 720, false},  {0, 720, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UltraWideScreenScaler::IsUltraWide(c.width, c.height), c.ultraWide) << c.width << "x" << c.height;
    }
}

// The larger of the two side ratios scales both sides. For 1560x720 that is 1560/1280 = 1.21875,
// so the height becomes 720 * 1.21875 = 877.5; for 1280x960 it is 960/720, which makes the width
// 1706.67.
TEST(LoadingUITest, TheSplashCoversTheCanvasKeepingItsRatioAndTheLabelRoundsHalvesToEven) {
    const struct {
        Vec2 canvas, picture, cover;
    } fits[] = {
        {{1280, 720}, {1280, 720}, {1280, 720}},
        {{1560, 720}, {1280, 720}, {1560, 877.5f}},  // wider canvas: full width, taller than the canvas
        {{1280, 960}, {1280, 720}, {1706.6667f, 960}},
    };
    for (const auto& f : fits) {
        const Vec2 size = LoadingUI::CoverSize(f.canvas, f.picture);
        EXPECT_NEAR(size.x, f.cover.x, 0.01) << f.canvas.x << "x" << f.canvas.y;
        EXPECT_NEAR(size.y, f.cover.y, 0.01) << f.canvas.x << "x" << f.canvas.y;
    }
    // Halves go to the even neighbour: 12.5 becomes 12, but 37.5 becomes 38.
    const std::pair<float, const char*> labels[] = {{0, "0%"},       {0.45f, "45%"},   {0.125f, "12%"},
                                                    {0.375f, "38%"}, {0.995f, "100%"}, {1, "100%"}};
    for (auto [fraction, label] : labels) EXPECT_EQ(LoadingUI::Label(fraction), label) << fraction;
}

}  // namespace
}  // namespace zk
