// The race as a player sees it, drawn offscreen on the shipped levels at 16:9 and at an ultra-wide 19.5:9:
// a race in every arena's theme, an 8-car start and a crash. Each frame is written as a PNG
// (ZIPKART_SCREENSHOT_DIR, else the temp folder) and checked where a fault would show: the theme's sky
// at the top, the player's car where the camera frames it, the name tags apart, the crash shaking the view.
// The track's ground is also drawn alone, where its soil layers must follow the surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/gfx/sdl_renderer.h"
#include "engine/present/present_system.h"
#include "engine/present/world/camera.h"
#include "game/race/car.h"
#include "game/race/level/level_loader.h"
#include "game/race/present/audio_controller.h"
#include "game/race/present/camera_controller.h"
#include "game/race/present/car_indicator.h"
#include "game/race/present/race_theme.h"
#include "game/race/present/race_window.h"
#include "game/race/present/track_ground.h"
#include "game/race/race_controller.h"
#include "game/race/race_session.h"
#include "tests/game/race/present/race_rig.h"
#include "tests/support/ui_probe.h"

namespace zk {
namespace {

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize SIZES[] = {{1280, 720}, {1560, 720}};  // 16:9 and 19.5:9

// Up to `count` recorded runs of `level` from the shipped seed ghosts.
std::vector<std::string> SeedGhosts(int level, int count) {
    std::vector<std::string> records;
    const auto dir = DefaultLevelsDir().parent_path() / "ghosts" / ("level" + std::to_string(level));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (static_cast<int>(records.size()) == count) break;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        records.push_back(text.str());
    }
    return records;
}

// One match drawn offscreen: the autopilot against seed ghosts, frames of 1/20 s on a test clock.
class LookedAtRace {
  public:
    LookedAtRace(ScreenSize size, int level, int arena, int ghosts)
        : _rig("look", Options(size, level, arena, ghosts), [](const std::filesystem::path&) {
              AudioOptions audio;
              audio.headless = true;
              return CreateAudioSystem(audio);
          }) {
        _rig.GetEngine().RunFrame();
    }
    bool Begun() const { return _rig.Begun(); }
    Engine& GetEngine() { return _rig.GetEngine(); }
    RaceSession& Session() { return _rig.Session(); }
    void RunUntil(double gameSeconds) {
        while (GetEngine().GetTime().GameTime() < gameSeconds && !Session().Done()) _rig.Frames().Frame();
    }
    // Writes the next frame to the screenshot folder and returns its pixels (RGBA rows).
    std::vector<std::uint8_t> Shot(const std::string& name, ScreenSize size) {
        const auto file = testing_support::ShotDir() / fmt::format("race_{}_{}x{}.png", name, size.width, size.height);
        bool written = false;
        _rig.Present().RequestScreenshot(file, [&](bool ok) { written = ok; });
        _rig.Frames().Frame();
        EXPECT_TRUE(written) << file;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(gfx::LoadRgbaPng(file, width, height, pixels));
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        return pixels;
    }

  private:
    static testing_support::RaceRigOptions Options(ScreenSize size, int level, int arena, int ghosts) {
        testing_support::RaceRigOptions options;
        options.present.mode = PresentMode::Offscreen;
        options.present.width = size.width;
        options.present.height = size.height;
        options.arena = arena;
        options.session.level = level;
        options.session.carId = 0;
        options.session.bot = true;
        options.session.match = true;
        options.session.nickname = "Player";
        options.session.ghostRecords = SeedGhosts(level, ghosts);
        options.frame = Nanoseconds(50'000'000);
        return options;
    }

    testing_support::RaceRig _rig;
};

bool Near(const std::uint8_t* pixel, gfx::Rgba8 color, int tolerance) {
    return std::abs(pixel[0] - color.r) <= tolerance && std::abs(pixel[1] - color.g) <= tolerance &&
           std::abs(pixel[2] - color.b) <= tolerance;
}

// Pixels of `color` (within `tolerance`) in the box from (x0, y0) to (x1, y1), rows from the top.
int Count(const std::vector<std::uint8_t>& pixels, ScreenSize size, int x0, int y0, int x1, int y1, gfx::Rgba8 color,
          int tolerance) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(size.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(size.width, x1); ++x) {
            count += Near(&pixels[(static_cast<std::size_t>(y) * size.width + x) * 4], color, tolerance) ? 1 : 0;
        }
    }
    return count;
}

constexpr double AFTER_START = RaceController::COUNTDOWN_SECONDS + 3.5;

class ArenaLook : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ArenaLook, TheRaceIsDrawnInTheArenasThemeWithThePlayersCarInFrame) {
    const auto [arena, sizeIndex] = GetParam();
    const ScreenSize size = SIZES[sizeIndex];
    const int level = (arena - 1) % 8 + 1;  // every level appears in some arena
    LookedAtRace race(size, level, arena, 3);
    ASSERT_TRUE(race.Begun());
    race.RunUntil(AFTER_START);
    const std::vector<std::uint8_t> pixels = race.Shot(fmt::format("arena{}", arena), size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size.width) * size.height * 4);

    // The top of the sky is the theme's (stars and the HUD cover a little of it).
    const RaceTheme& theme = ThemeForArena(arena);
    EXPECT_GT(Count(pixels, size, 0, 0, size.width, 3, theme.skyTop, 3), size.width * 3 / 2) << theme.name;

    // The player's car (car 0's body colour) is drawn around where the camera frames it: 24 % from the
    // left, 47 % from the bottom, and big enough to read.
    Car* mine = race.Session().MyCar();
    ASSERT_NE(mine, nullptr);
    ASSERT_FALSE(mine->IsExploded()) << "the autopilot crashed before the picture";
    const int cx = static_cast<int>(size.width * 0.24f), cy = static_cast<int>(size.height * 0.53f);
    const gfx::Rgba8 body{0xF4, 0x51, 0x1E, 255};
    EXPECT_GT(Count(pixels, size, cx - 150, cy - 120, cx + 150, cy + 120, body, 24), 600) << theme.name;
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaLook,
                         testing::Combine(testing::Range(1, RaceThemeCount() + 1), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<ArenaLook::ParamType>& param) {
                             const ScreenSize size = SIZES[std::get<1>(param.param)];
                             return fmt::format("Arena{}_{}x{}", std::get<0>(param.param), size.width, size.height);
                         });

// The track's ground alone, drawn offscreen at 1280 x 720 in the first arena's theme by a camera looking
// at world (x, y) from the race camera's distance.
class GroundScene {
  public:
    static constexpr ScreenSize SIZE{1280, 720};
    GroundScene() : _engine(_clock) {
        PresentSettings settings;
        settings.mode = PresentMode::Offscreen;
        settings.width = SIZE.width;
        settings.height = SIZE.height;
        _present = &_engine.AddSystem<PresentSystem>(settings);
        _camera = &_engine.CreateObject("Camera");
        _camera->AddComponent<Camera>();
        ground = &_engine.CreateObject("Ground").AddComponent<TrackGround>();
        ground->SetTheme(ThemeForArena(1));
    }
    std::vector<std::uint8_t> Draw(Vec2 at) {
        _camera->GetTransform().SetPosition({at.x, at.y, -10.8f});
        _engine.RunFrame();
        return _present->GetRenderer().ReadPixels();
    }
    // The topmost row of column x in `color` (-1 where there is none).
    static int TopRowOf(const std::vector<std::uint8_t>& pixels, int x, gfx::Rgba8 color) {
        for (int y = 0; y < SIZE.height; ++y) {
            if (Near(&pixels[(static_cast<std::size_t>(y) * SIZE.width + x) * 4], color, 2)) return y;
        }
        return -1;
    }
    TrackGround* ground = nullptr;

  private:
    TestClock _clock;
    Engine _engine;
    PresentSystem* _present = nullptr;
    GameObject* _camera = nullptr;
};

// A long even slope made of short segments, as the levels' hills are: the deep soil under it follows
// the slope in a straight line instead of stepping down segment by segment.
TEST(TrackGroundLook, TheDeepSoilFollowsALongSlope) {
    GroundScene scene;
    std::vector<Vec2> slope;
    for (int i = 0; i <= 60; ++i) slope.push_back({static_cast<float>(i), 0.2f * static_cast<float>(i)});
    scene.ground->AddLine(slope, false);
    const std::vector<std::uint8_t> pixels = scene.Draw({30, 4});
    const gfx::Rgba8 deep = ThemeForArena(1).soilDeep;
    const int x0 = 200, x1 = 1080;
    const int y0 = GroundScene::TopRowOf(pixels, x0, deep), y1 = GroundScene::TopRowOf(pixels, x1, deep);
    ASSERT_GT(y0, y1);  // rising to the right, rows grow downwards
    ASSERT_GT(y1, 0);
    // Columns off the straight line by more than two pixels: a stone on the boundary, no more (steps of
    // a segment's rise would put most columns off it).
    int columns = 0, off = 0;
    for (int x = x0; x <= x1; x += 8, ++columns) {
        const float straight = static_cast<float>(y0) +
                               static_cast<float>(y1 - y0) * static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
        off += std::fabs(static_cast<float>(GroundScene::TopRowOf(pixels, x, deep)) - straight) > 2 ? 1 : 0;
    }
    EXPECT_LE(off, columns / 10);
}

// A chasm the car can fall into, a pit between walls with spikes on its floor or an open gap between
// two stretches of ground, is drawn dark from its lip down, darker the deeper, so nothing behind the
// track seems to fill it.
TEST(TrackGroundLook, AChasmIsDrawnAsADarkDrop) {
    const std::vector<Vec2> left{{-20, 4}, {0, 4}, {0, 0}}, right{{6, 0}, {6, 4}, {30, 4}};
    const struct {
        const char* what;
        std::vector<std::vector<Vec2>> lines;  // the last one is a pit floor
        bool floored;
    } cases[] = {
        {"a pit", {left, right, {{0, 0}, {6, 0}}}, true},
        {"an open gap", {{{-20, 4}, {0, 4}}, {{6, 4}, {30, 4}}}, false},
    };
    for (const auto& c : cases) {
        GroundScene scene;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            scene.ground->AddLine(c.lines[i], c.floored && i + 1 == c.lines.size());
        }
        EXPECT_EQ(scene.ground->ChasmCount(), 1u) << c.what;
        const std::vector<std::uint8_t> pixels = scene.Draw({3, 3});
        const gfx::Rgba8 deep = ThemeForArena(1).soilDeep;
        auto brightness = [&](int y) {
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * GroundScene::SIZE.width + 640) * 4];
            return p[0] + p[1] + p[2];
        };
        // Down the middle of the chasm, from just under its lip to the floor's top (or the screen's
        // bottom): never lighter than the deep soil, and never lighter further down.
        const int lip = GroundScene::TopRowOf(pixels, 0, ThemeForArena(1).edgeColor);
        ASSERT_GT(lip, 0) << c.what;
        const gfx::Rgba8 floorEdge = art::palette::Shade(ThemeForArena(1).stone, 0.7f);  // a pit floor's rock
        const int end = c.floored ? GroundScene::TopRowOf(pixels, 640, floorEdge) : GroundScene::SIZE.height;
        ASSERT_GT(end, lip + 100) << c.what;
        int previous = deep.r + deep.g + deep.b;
        for (int y = lip + 20; y < end - 20; y += 4) {
            EXPECT_LE(brightness(y), previous) << c.what << " row " << y;
            previous = brightness(y);
        }
    }
}

class RaceMoments : public testing::TestWithParam<int> {};

// Eight cars at the start, then spread out a little: every shown tag is apart from the others on its
// row (a tag with no row left fades out instead), the player's is on the lowest row and drawn over the
// ghosts'.
TEST_P(RaceMoments, AnEightCarStartKeepsTheNameTagsApart) {
    const ScreenSize size = SIZES[GetParam()];
    LookedAtRace race(size, 1, 1, 7);
    ASSERT_TRUE(race.Begun());
    race.RunUntil(RaceController::COUNTDOWN_SECONDS - 0.3);
    race.Shot("start8", size);
    race.RunUntil(RaceController::COUNTDOWN_SECONDS + 2.0);
    race.Shot("start8_spread", size);

    std::vector<const CarIndicator*> tags;
    for (const Car* car : race.GetEngine().FindObjectsOfType<Car>()) {
        if (const auto* tag = dynamic_cast<const CarIndicator*>(car->Indicator)) tags.push_back(tag);
    }
    ASSERT_EQ(tags.size(), 8u);
    auto shownWithRoom = [](const CarIndicator* tag) { return tag->Alpha() > 0.01f && tag->Room() > 0.99f; };
    int shown = 0;
    for (const CarIndicator* tag : tags) {
        if (!shownWithRoom(tag)) continue;
        ++shown;
        if (tag->IsOwn()) {
            EXPECT_EQ(tag->Row(), 0);
        }
        for (const CarIndicator* other : tags) {
            if (other == tag || !shownWithRoom(other) || other->Row() != tag->Row()) continue;
            EXPECT_GE(std::abs(other->CentreX() - tag->CentreX()), other->HalfWidth() + tag->HalfWidth() - 1e-3f);
        }
    }
    EXPECT_GE(shown, 2);  // the ghosts have pulled away from the player by now
}

// The player's car blows up: its picture goes, the burst plays and the camera shakes, then settles.
TEST_P(RaceMoments, ACrashShakesTheCameraBriefly) {
    const ScreenSize size = SIZES[GetParam()];
    LookedAtRace race(size, 2, 2, 3);
    ASSERT_TRUE(race.Begun());
    race.RunUntil(RaceController::COUNTDOWN_SECONDS + 2.0);
    Car* mine = race.Session().MyCar();
    ASSERT_NE(mine, nullptr);
    auto* camera = race.GetEngine().FindObjectOfType<CameraController>();
    ASSERT_NE(camera, nullptr);
    mine->ExplodeCar();
    race.RunUntil(race.GetEngine().GetTime().GameTime() + 0.12);
    EXPECT_TRUE(camera->IsShaking());
    const Vec3 shaken = camera->Owner().GetTransform().Position();
    const Vec3 rest = camera->RestPosition();
    EXPECT_GT(std::hypot(shaken.x - rest.x, shaken.y - rest.y), 0.01f);
    race.Shot("crash", size);
    race.RunUntil(race.GetEngine().GetTime().GameTime() + CameraController::SHAKE_SECONDS);
    EXPECT_FALSE(camera->IsShaking());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceMoments, testing::Values(0, 1), [](const testing::TestParamInfo<int>& param) {
    return fmt::format("{}x{}", SIZES[param.param].width, SIZES[param.param].height);
});

}  // namespace
}  // namespace zk
