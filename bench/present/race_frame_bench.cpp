// CPU time to draw a race-like frame (a level's ground, 8 cars, 300 particles, a HUD) with the
// software renderer offscreen, against the same frame with the drawing calls skipped (the null
// renderer): the difference is the rasterising, the rest is the layer's own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/present/world/camera.h"
#include "engine/present/world/particle_system.h"
#include "engine/present/world/sprite_renderer.h"

namespace zk {
namespace {

// Two sine waves around -2.5, so the height stays between -3.6 and -1.4. The soil outline and the
// cars both use it, which keeps the cars on the surface.
float Ground(float x) {
    return -2.5f + 0.8f * std::sin(x * 0.3f) + 0.3f * std::sin(x * 1.1f);
}

// Builds the scene once, before timing. Nothing here is random by choice of this function except
// what the particle systems do themselves; sizes and counts are fixed so that both render modes
// get the same load.
void BuildRace(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({4, 0.5f, -10.8f});
    cameraObject.AddComponent<Camera>();

    // A whole level's ground, 200 units long, most of it off screen as in a race.
    std::vector<Vec2> soil{{-20, -20}};
    // 401 surface points from -20 to 180. With the two bottom corners the polygon has 403. The
    // step of 0.5 is exact in a float, so the last point falls on 180 and the right edge is
    // vertical.
    for (float x = -20; x <= 180; x += 0.5f) {
        soil.push_back({x, Ground(x)});
    }
    soil.push_back({180, -20});
    GameObject& ground = engine.CreateObject("Ground");
    auto& groundSprite = ground.AddComponent<SpriteRenderer>();
    groundSprite.sprite = Sprite::Polygon(soil);
    groundSprite.color = FromRgba8(art::palette::SOIL);

    for (int i = 0; i < 8; ++i) {
        // The cars stand at x = 0 to 9.1, around the camera's x of 4, each turned 4 more than the
        // one before.
        float x = static_cast<float>(i) * 1.3f;
        GameObject& car = engine.CreateObject("Car");
        car.GetTransform().SetPosition({x, Ground(x) + 0.6f, 0});
        car.GetTransform().SetRotation(static_cast<float>(i) * 4);
        auto& sprite = car.AddComponent<SpriteRenderer>();
        sprite.sprite = Sprite::FromIcon(art::Icon::Car);
        sprite.size = {2, 2};
        // The first car is opaque with the higher sorting order; the other seven are half
        // transparent, so the frame includes blended sprites that overlap, as their spacing of 1.3
        // is less than their size of 2.
        sprite.color = Color(1, 1, 1, i == 0 ? 1.0f : 0.5f);
        sprite.sortingOrder = i == 0 ? 3 : 2;
    }
    for (int i = 0; i < 3; ++i) {
        GameObject& emitter = engine.CreateObject("Particles");
        emitter.GetTransform().SetPosition({static_cast<float>(i) * 3, 0, 0});
        auto& particles = emitter.AddComponent<ParticleSystem>();
        // No steady emission: the particles come from the one Emit(100) below, 300 over the three
        // emitters. The long lifetime and zero speed keep their number and places steady.
        particles.rateOverTime = 0;
        particles.startLifetime = {100, 100};
        particles.startSpeed = {0, 0};
        particles.radius = 2;
        particles.startSize = {0.1f, 0.35f};
        // One emitter in three draws stars, so the particles do not all share one sprite.
        if (i == 2) {
            particles.sprite = Sprite::FromIcon(art::Icon::Star);
        }
        particles.Emit(100);
    }

    // The HUD: live position, boost bar, minimap with a pointer per car, a countdown ring.
    Canvas& hud = ui::CreateCanvas(engine, "HUD");
    RectTransform& order = ui::CreateRect(hud.Owner(), "OrderText", {0, 1}, {70, -60}, {100, 80});
    ui::AddText(order.Owner(), "1", 64, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform& bar = ui::CreateRect(hud.Owner(), "Boost", {0.5f, 0}, {0, 50}, {400, 30});
    ui::AddImage(bar.Owner(), Sprite::RoundedRect(15), Color(0, 0, 0, 0.35f));
    RectTransform& fillRect = ui::CreateStretched(bar.Owner(), "Fill", {0, 0}, {1, 1}, {-8, -8});
    Image& fill = ui::AddImage(fillRect.Owner(), Sprite::RoundedRect(11), FromRgba8(art::palette::ORANGE));
    // Filled images are drawn in part, here 0.6 of the bar; the ring below does the same around a
    // circle with 0.7.
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.6f;
    RectTransform& map = ui::CreateRect(hud.Owner(), "Minimap", {0.5f, 1}, {0, -40}, {600, 16});
    ui::AddImage(map.Owner(), Sprite::RoundedRect(8), Color(0, 0, 0, 0.35f));
    for (int i = 0; i < 8; ++i) {
        // One pointer per car at 40, 100 and so on up to 460, within the map's width of 600. They
        // are children of the map, so they move with it.
        RectTransform& pointer = ui::CreateRect(map.Owner(), "Pointer", {0, 0.5f}, {40.0f + 60 * i, 0}, {24, 24});
        ui::AddImage(pointer.Owner(), Sprite::Circle(), i == 0 ? FromRgba8(art::palette::GOLD) : Color::White());
    }
    RectTransform& ring = ui::CreateRect(hud.Owner(), "Ring", {1, 1}, {-70, -70}, {90, 90});
    Image& ringImage = ui::AddImage(ring.Owner(), Sprite::Ring(9), FromRgba8(art::palette::GREEN));
    ringImage.type = ImageType::Filled;
    ringImage.fillMethod = FillMethod::Radial360;
    ringImage.fillAmount = 0.7f;
}

// Shared by both benchmarks, so the scene and the loop are the same and only the mode differs. The
// present system is added before the scene is built and kept by reference for the direct calls in
// the loop.
void DrawRaceFrame(benchmark::State& state, PresentMode mode) {
    TestClock clock;
    Engine engine(clock);
    PresentSettings settings;
    settings.mode = mode;
    auto& present = engine.AddSystem<PresentSystem>(settings);
    BuildRace(engine);
    engine.RunFrame();  // starts the components and fills the texture caches
    for (auto _ : state) {
        // Calls the drawing alone, not RunFrame, so component updates are not timed. The clock is
        // never advanced either, so every iteration draws the same scene.
        present.DrawFrame();
    }
    // Taken from the last frame drawn, after the loop, so reading the counters costs no measured
    // time. They give the amount of work behind the times.
    state.counters["draw_calls"] = present.LastFrameStats().drawCalls;
    state.counters["triangles"] = present.LastFrameStats().triangles;
}

void BM_RaceFrameSoftwareOffscreen(benchmark::State& state) {
    DrawRaceFrame(state, PresentMode::Offscreen);
}
void BM_RaceFrameDrawingSkipped(benchmark::State& state) {
    DrawRaceFrame(state, PresentMode::Headless);
}

// This one reports milliseconds and the next microseconds, so convert before subtracting one from
// the other.
BENCHMARK(BM_RaceFrameSoftwareOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameDrawingSkipped)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
