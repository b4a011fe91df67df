#include "game/race/present/race_scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"

namespace zk {
namespace {

// The sky from the top of the screen down to the horizon colour, which the camera clears to.
constexpr Color SKY_TOP{0.23f, 0.52f, 0.86f, 1};
constexpr int SKY_BANDS = 12;
constexpr float SKY_BANDS_SHARE = 0.5f;  // of the screen height, from the top

struct HillRange {
    float z;  // world depth of the plane it stands on (the track is at 0)
    Color color;
    float base;    // below the lowest ground
    float height;  // of the highest tops above the base
    float wave;    // world units per radian of the main swell
};
// Far range first: drawn back to front.
constexpr HillRange RANGES[] = {
    {60, {0.58f, 0.73f, 0.84f, 1}, -8, 44, 26},
    {22, {0.36f, 0.62f, 0.55f, 1}, -5, 17, 12},
};
constexpr float COLUMN_PIXELS = 32;  // a multiple of the renderer's 16-pixel fill blocks

}  // namespace

void RaceScenery::Configure(float groundLow, int seed) {
    _groundLow = groundLow;
    _phase1 = static_cast<float>(seed) * 1.7f;
    _phase2 = static_cast<float>(seed) * 2.9f + 0.8f;
}

float RaceScenery::HillTop(int range, float x) const {
    const HillRange& r = RANGES[range];
    const float swell = 0.55f + 0.25f * std::sin(x / r.wave + _phase1 + static_cast<float>(range)) +
                        0.2f * std::sin(x / (r.wave * 0.43f) + _phase2);
    return _groundLow + r.base + r.height * swell;
}

void RaceScenery::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Register(static_cast<WorldDrawable*>(this));
}

void RaceScenery::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Unregister(static_cast<WorldDrawable*>(this));
}

float RaceScenery::DrawZ() const {
    return RANGES[0].z;
}

void RaceScenery::DrawWorld(WorldDrawContext& context) {
    DrawSky(context);
    DrawHills(context);
}

void RaceScenery::DrawSky(WorldDrawContext& context) const {
    context.draw.SetTransform({});  // output pixels
    const float width = static_cast<float>(context.view.pixelWidth);
    const float band = static_cast<float>(context.view.pixelHeight) * SKY_BANDS_SHARE / SKY_BANDS;
    for (int i = 0; i < SKY_BANDS; ++i) {
        const Color c = Color::Lerp(SKY_TOP, RaceScenery::SKY_HORIZON, static_cast<float>(i) / SKY_BANDS);
        // Whole pixel rows, so the bands meet without a seam.
        const float top = std::floor(band * static_cast<float>(i));
        context.draw.FillRect({0, top, width, std::floor(band * static_cast<float>(i + 1)) - top}, ToRgba8(c));
    }
}

void RaceScenery::DrawHills(WorldDrawContext& context) const {
    const CameraView& view = context.view;
    const float width = static_cast<float>(view.pixelWidth);
    const float height = static_cast<float>(view.pixelHeight);
    // Drawn in output pixels and sampled at fixed screen columns: every column then starts on an
    // aligned pixel, which the renderer fills fastest. The hills are smooth enough at their depth that
    // the samples sliding along them as the camera moves change the outline by far less than a pixel.
    const int columns = static_cast<int>(std::ceil(width / COLUMN_PIXELS));
    std::vector<float> tops[2];
    for (int range = 0; range < 2; ++range) {
        const float k = view.PixelsPerUnit(RANGES[range].z - view.position.z);
        tops[range].resize(static_cast<std::size_t>(columns) + 1);
        for (int i = 0; i <= columns; ++i) {
            const float x = view.position.x + (COLUMN_PIXELS * static_cast<float>(i) - width / 2) / k;
            tops[range][i] =
                std::clamp(std::floor(height / 2 - (HillTop(range, x) - view.position.y) * k), 0.0f, height);
        }
    }
    // Below the row of the level's lowest ground the track's soil covers everything, so nothing there
    // is drawn; neither is the far range behind the near one.
    const float track = view.PixelsPerUnit(-view.position.z);
    const float covered = std::clamp(std::ceil(height / 2 - (_groundLow - view.position.y) * track), 0.0f, height);

    gfx::DrawList& draw = context.draw;
    draw.SetTransform({});
    for (int range = 0; range < 2; ++range) {
        const gfx::Rgba8 color = ToRgba8(RANGES[range].color);
        for (int i = 0; i < columns; ++i) {
            const float x0 = COLUMN_PIXELS * static_cast<float>(i), x1 = std::min(width, x0 + COLUMN_PIXELS);
            const float y0 = tops[range][i], y1 = tops[range][i + 1];
            const float low = std::max(y0, y1);  // pixel rows grow downwards
            // The far range down to where the near one surely covers it; the near one down to the soil.
            const float end = range == 0 ? std::max(tops[1][i], tops[1][i + 1]) : covered;
            if (std::min(y0, y1) >= end) continue;
            if (low < end) draw.FillRect({x0, low, x1 - x0, end - low}, color);
            if (y0 != y1) {
                const gfx::Point top[] = {{x0, y0}, {x1, y1}, {y0 < y1 ? x0 : x1, low}};
                draw.FillPolygon(top, color);
            }
        }
    }
}

float LowestGround(GameObject& levelRoot) {
    float lowest = std::numeric_limits<float>::max();
    auto visit = [&](auto& self, GameObject& object) -> void {
        for (Collider2D* collider : object.GetComponents<Collider2D>()) {
            auto* edge = dynamic_cast<EdgeCollider2D*>(collider);
            if (edge == nullptr || edge->IsTrigger()) continue;
            const Vec3 origin = object.GetTransform().Position();
            for (Vec2 p : edge->Points()) lowest = std::min(lowest, origin.y + p.y);
        }
        for (GameObject* child : object.Children()) self(self, *child);
    };
    visit(visit, levelRoot);
    return lowest == std::numeric_limits<float>::max() ? 0.0f : lowest;
}

}  // namespace zk
