// The UI gallery drawn offscreen matches its stored reference picture within a tolerance (fonts and
// rasterisers may differ by a few levels between library versions; a broken widget does not).
// Set ZIPKART_UPDATE_REFERENCE=1 to write a new reference after a deliberate change of look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/present/gfx/sdl_renderer.h"
#include "engine/present/present_system.h"
#include "tools/ui_gallery/gallery.h"

namespace zk {
namespace {

const std::filesystem::path REFERENCE = std::filesystem::path(ZK_PRESENT_TEST_DATA) / "ui_gallery.png";

struct Difference {
    double meanAbsolute = 0;      // per channel, 0..255
    double shareOfPixelsOff = 0;  // pixels with any channel more than 48 levels off
};

Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    std::size_t pixels = a.size() / 4;
    std::size_t off = 0;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int delta = std::abs(static_cast<int>(a[i * 4 + c]) - static_cast<int>(b[i * 4 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        off += worst > 48 ? 1 : 0;
    }
    d.meanAbsolute = sum / static_cast<double>(pixels * 3);
    d.shareOfPixelsOff = static_cast<double>(off) / static_cast<double>(pixels);
    return d;
}

TEST(GalleryScreenshot, MatchesTheStoredReference) {
    TestClock clock;
    Engine engine(clock);
    PresentSettings settings;
    settings.mode = PresentMode::Offscreen;
    auto& present = engine.AddSystem<PresentSystem>(settings);
    ASSERT_EQ(present.Mode(), PresentMode::Offscreen);
    auto file = std::filesystem::temp_directory_path() / "zk_ui_gallery_test.png";
    ASSERT_EQ(RunUiGallery(engine, 30, file), 0);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> shot;
    ASSERT_TRUE(gfx::LoadRgbaPng(file, width, height, shot));
    std::filesystem::remove(file);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);

    if (const char* update = std::getenv("ZIPKART_UPDATE_REFERENCE"); update != nullptr && *update == '1') {
        ASSERT_TRUE(gfx::SaveRgbaPng(REFERENCE, width, height, shot));
        GTEST_SKIP() << "reference written to " << REFERENCE;
    }
    int refWidth = 0;
    int refHeight = 0;
    std::vector<std::uint8_t> reference;
    ASSERT_TRUE(gfx::LoadRgbaPng(REFERENCE, refWidth, refHeight, reference)) << REFERENCE;
    ASSERT_EQ(refWidth, width);
    ASSERT_EQ(refHeight, height);
    Difference d = Compare(shot, reference);
    EXPECT_LT(d.meanAbsolute, 3.0);
    EXPECT_LT(d.shareOfPixelsOff, 0.01);

    // The comparison is not blind: a frame without its UI is far off.
    std::vector<std::uint8_t> blank(shot.size(), 0);
    for (std::size_t i = 0; i < blank.size(); i += 4) {
        blank[i] = 92;
        blank[i + 1] = 170;
        blank[i + 2] = 240;
    }
    EXPECT_GT(Compare(blank, reference).shareOfPixelsOff, 0.2);
}

TEST(GalleryScreenshot, HeadlessRunsTheSameSceneWithoutPixels) {
    TestClock clock;
    Engine engine(clock);
    PresentSettings settings;
    settings.mode = PresentMode::Headless;
    auto& present = engine.AddSystem<PresentSystem>(settings);
    EXPECT_EQ(RunUiGallery(engine, 3, {}), 0);
    EXPECT_GT(present.LastFrameStats().drawCalls, 20);
    EXPECT_FALSE(present.SaveScreenshot(std::filesystem::temp_directory_path() / "zk_headless.png"));
}

}  // namespace
}  // namespace zk
