#include "game/race/present/race_scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/present/art/palette.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"
#include "game/race/present/track_ground.h"

namespace zk {
namespace {

using gfx::Point;
using gfx::Rgba8;

constexpr int SKY_BANDS = 12;
constexpr float SKY_BANDS_SHARE = 0.55f;  // of the screen height, from the top

struct Range {
    float z;       // world depth of the plane it stands on (the track is at 0)
    float base;    // below the lowest ground
    float height;  // of the highest tops above the base
    float wave;    // world units per radian of the main swell
};
// Far range first: drawn back to front.
constexpr Range RANGES[] = {
    {60, -8, 44, 26},
    {22, -5, 15, 12},
};
constexpr float CLOUD_Z = 90;
constexpr float COLUMN_PIXELS = 48;         // a multiple of the renderer's 16-pixel fill blocks
constexpr float PROP_SPACING = 7;           // world units on the near plane between prop slots
constexpr float PROP_PIXELS_PER_UNIT = 44;  // the props' pictures: about their largest size on screen
constexpr float PROFILE_STEP = 5;           // world units between samples of the base profile
constexpr float PROFILE_REACH = 40;         // the lowest ground this far either side sets the base
constexpr int PROFILE_SMOOTHING = 4;        // samples either side averaged

// A stable pseudo-random value in 0..1 for an integer cell and a salt.
float Hash(int cell, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(cell) * 0x9E3779B1u ^ static_cast<std::uint32_t>(salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// `c` lightened (amount > 0) or darkened towards black, alpha kept.
Rgba8 Tone(Rgba8 c, float factor) {
    return art::palette::Shade(c, factor);
}

// Prop units (y up, the prop's foot at the origin) onto a canvas showing `box` of them.
class PropPen {
  public:
    PropPen(gfx::VectorCanvas& canvas, gfx::RectF box) : _canvas(canvas), _box(box) {
        _scale = static_cast<float>(canvas.Width()) / box.w;
    }
    void FillRect(gfx::RectF r, Rgba8 color) { FillRoundedRect(r, 0, color); }
    void FillRoundedRect(gfx::RectF r, float radius, Rgba8 color) {
        const Point corner = P({r.x, r.y + r.h});
        _canvas.FillRoundedRect({corner.x, corner.y, r.w * _scale, r.h * _scale}, radius * _scale, color);
    }
    void FillCircle(Point centre, float radius, Rgba8 color) { _canvas.FillCircle(P(centre), radius * _scale, color); }
    void FillPolygon(std::span<const Point> points, Rgba8 color) {
        std::vector<Point> mapped;
        for (Point p : points) mapped.push_back(P(p));
        _canvas.FillPolygon(mapped, color);
    }

  private:
    Point P(Point p) const { return {(p.x - _box.x) * _scale, (_box.y + _box.h - p.y) * _scale}; }
    gfx::VectorCanvas& _canvas;
    gfx::RectF _box;
    float _scale;
};

// What a prop covers in prop units (x, y: lower-left corner), at size 1.
gfx::RectF PropBox(RaceTheme::Prop prop) {
    switch (prop) {
        case RaceTheme::Prop::Trees:
            return {-1.6f, 0, 3.1f, 3.5f};
        case RaceTheme::Prop::Pines:
            return {-1.15f, 0, 2.3f, 3.95f};
        case RaceTheme::Prop::Cacti:
            return {-1.05f, 0, 2.1f, 2.65f};
        case RaceTheme::Prop::Palms:
            return {-1.2f, 0, 3.6f, 3.7f};
        case RaceTheme::Prop::Boulders:
            break;
    }
    return {-1.35f, 0, 2.6f, 1.45f};
}

void DrawProp(gfx::VectorCanvas& canvas, const RaceTheme& theme, gfx::RectF box) {
    PropPen pen(canvas, box);
    const float x = 0, y = 0, s = 1;
    const Rgba8 body = theme.propColor, detail = theme.propAccent;
    const Rgba8 light = Tone(body, 1.18f), dark = Tone(body, 0.8f);
    switch (theme.prop) {
        case RaceTheme::Prop::Trees: {
            pen.FillRect({x - 0.2f * s, y, 0.4f * s, 1.6f * s}, detail);
            pen.FillCircle({x, y + 2.3f * s}, 1.1f * s, dark);
            pen.FillCircle({x - 0.7f * s, y + 1.8f * s}, 0.8f * s, body);
            pen.FillCircle({x + 0.6f * s, y + 2.0f * s}, 0.85f * s, body);
            pen.FillCircle({x - 0.2f * s, y + 2.7f * s}, 0.75f * s, light);
            break;
        }
        case RaceTheme::Prop::Pines: {
            pen.FillRect({x - 0.15f * s, y, 0.3f * s, 0.8f * s}, detail);
            for (int tier = 0; tier < 3; ++tier) {
                const float t = static_cast<float>(tier);
                const float half = (1.1f - 0.28f * t) * s, bottom = y + (0.6f + 0.9f * t) * s;
                const Point tri[] = {{x - half, bottom}, {x + half, bottom}, {x, bottom + 1.5f * s}};
                pen.FillPolygon(tri, tier == 2 ? light : body);
            }
            break;
        }
        case RaceTheme::Prop::Cacti: {
            pen.FillRoundedRect({x - 0.3f * s, y, 0.6f * s, 2.6f * s}, 0.3f * s, body);
            pen.FillRoundedRect({x - 1.0f * s, y + 1.0f * s, 0.45f * s, 1.1f * s}, 0.22f * s, body);
            pen.FillRect({x - 1.0f * s, y + 1.0f * s, 0.9f * s, 0.4f * s}, body);
            pen.FillRoundedRect({x + 0.55f * s, y + 1.4f * s, 0.45f * s, 0.9f * s}, 0.22f * s, body);
            pen.FillRect({x + 0.1f * s, y + 1.4f * s, 0.9f * s, 0.4f * s}, body);
            pen.FillRect({x - 0.05f * s, y + 0.2f * s, 0.1f * s, 2.2f * s}, detail);
            break;
        }
        case RaceTheme::Prop::Palms: {
            // A leaning trunk of stacked rings and a crown of fronds.
            for (int ring = 0; ring < 6; ++ring) {
                const float t = static_cast<float>(ring) / 6;
                pen.FillCircle({x + 0.6f * s * t * t, y + 3.0f * s * t}, 0.22f * s,
                               ring % 2 ? detail : Tone(detail, 0.85f));
            }
            const Point top{x + 0.6f * s, y + 3.1f * s};
            for (int frond = 0; frond < 5; ++frond) {
                const float a = 0.35f + 0.6f * static_cast<float>(frond);
                const Point tip{top.x + std::cos(a) * 1.8f * s, top.y + std::sin(a) * 0.7f * s - 0.6f * s};
                const Point side{top.x + std::cos(a + 0.3f) * 0.8f * s, top.y + 0.45f * s};
                const Point frondShape[] = {top, side, tip};
                pen.FillPolygon(frondShape, frond % 2 ? body : light);
            }
            break;
        }
        case RaceTheme::Prop::Boulders: {
            const Point rock[] = {{x - 1.3f * s, y},
                                  {x + 1.2f * s, y},
                                  {x + 1.0f * s, y + 0.9f * s},
                                  {x + 0.3f * s, y + 1.4f * s},
                                  {x - 0.6f * s, y + 1.2f * s},
                                  {x - 1.2f * s, y + 0.6f * s}};
            pen.FillPolygon(rock, body);
            const Point lit[] = {{x - 0.6f * s, y + 1.2f * s},
                                 {x + 0.3f * s, y + 1.4f * s},
                                 {x + 0.1f * s, y + 0.9f * s},
                                 {x - 0.9f * s, y + 0.8f * s}};
            pen.FillPolygon(lit, light);
            pen.FillRect({x - 1.3f * s, y, 2.5f * s, 0.15f * s}, detail);
            break;
        }
    }
}

}  // namespace

void RaceScenery::Configure(float groundLow, int seed, const RaceTheme& theme) {
    _groundLow = groundLow;
    _seed = seed;
    _theme = &theme;
    _phase1 = static_cast<float>(seed) * 1.7f;
    _phase2 = static_cast<float>(seed) * 2.9f + 0.8f;
}

float RaceScenery::FarProfile(float x) const {
    const float w = RANGES[0].wave;
    switch (_theme->far) {
        case RaceTheme::Far::Mountains: {
            // Peaks of varied height and width, each a ridge with a little roughness on its flanks.
            const float cellWidth = w * 1.1f;
            const float u = x / cellWidth + _phase1;
            const int cell = static_cast<int>(std::floor(u));
            const float t = u - static_cast<float>(cell);
            const float peak = 0.55f + 0.45f * Hash(cell, _seed);
            const float ridge = 1 - std::fabs(2 * t - 1);
            return 0.25f + peak * ridge * 0.75f + 0.04f * std::sin(x * 0.9f + _phase2);
        }
        case RaceTheme::Far::Dunes: {
            const float s = x / (w * 0.8f) + _phase1;
            return 0.35f + 0.3f * std::sin(s + 0.6f * std::sin(s)) + 0.12f * std::sin(x / (w * 0.37f) + _phase2);
        }
        case RaceTheme::Far::Mesas: {
            const float swell = 0.5f + 0.3f * std::sin(x / w + _phase1) + 0.2f * std::sin(x / (w * 0.41f) + _phase2);
            return 0.15f + 0.7f * Smooth(std::clamp((swell - 0.45f) * 4.0f, 0.0f, 1.0f));
        }
        case RaceTheme::Far::Hills:
            break;
    }
    return 0.55f + 0.25f * std::sin(x / w + _phase1) + 0.2f * std::sin(x / (w * 0.43f) + _phase2);
}

void RaceScenery::SetGroundProfile(std::vector<Vec2> points) {
    _profile.clear();
    if (points.empty()) return;
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    _profileStart = points.front().x;
    const int count = static_cast<int>((points.back().x - _profileStart) / PROFILE_STEP) + 1;
    std::vector<float> lows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float x = _profileStart + PROFILE_STEP * static_cast<float>(i);
        auto first =
            std::lower_bound(points.begin(), points.end(), x - PROFILE_REACH, [](Vec2 p, float v) { return p.x < v; });
        float low = std::numeric_limits<float>::max();
        for (auto p = first; p != points.end() && p->x <= x + PROFILE_REACH; ++p) low = std::min(low, p->y);
        lows[static_cast<std::size_t>(i)] = low == std::numeric_limits<float>::max() ? _groundLow : low;
    }
    _profile.resize(lows.size());
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        int n = 0;
        for (int k = std::max(0, i - PROFILE_SMOOTHING); k <= std::min(count - 1, i + PROFILE_SMOOTHING); ++k, ++n) {
            sum += lows[static_cast<std::size_t>(k)];
        }
        _profile[static_cast<std::size_t>(i)] = sum / static_cast<float>(n);
    }
}

float RaceScenery::BaseAt(float x) const {
    if (_profile.empty()) return _groundLow;
    const float u = std::clamp((x - _profileStart) / PROFILE_STEP, 0.0f, static_cast<float>(_profile.size() - 1));
    const auto i = static_cast<std::size_t>(u);
    const std::size_t j = std::min(i + 1, _profile.size() - 1);
    const float t = u - static_cast<float>(i);
    return _profile[i] + (_profile[j] - _profile[i]) * t;
}

float RaceScenery::RangeTop(int range, float x, float base) const {
    const Range& r = RANGES[range];
    if (range == 0) return base + r.base + r.height * FarProfile(x);
    const float swell =
        0.55f + 0.25f * std::sin(x / r.wave + _phase1 + 1) + 0.2f * std::sin(x / (r.wave * 0.43f) + _phase2);
    return _groundLow + r.base + r.height * swell;
}

void RaceScenery::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Register(static_cast<WorldDrawable*>(this));
}

void RaceScenery::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Unregister(static_cast<WorldDrawable*>(this));
}

float RaceScenery::DrawZ() const {
    return CLOUD_Z;
}

void RaceScenery::DrawWorld(WorldDrawContext& context) {
    const float base = BaseAt(context.view.position.x);
    MeasureColumns(context.view, base);
    DrawSky(context);
    DrawClouds(context, base);
    DrawRanges(context);
    DrawProps(context, base);
}

void RaceScenery::DrawSky(WorldDrawContext& context) const {
    gfx::DrawList& draw = context.draw;
    draw.SetTransform({});  // output pixels
    const float width = static_cast<float>(context.view.pixelWidth);
    const float height = static_cast<float>(context.view.pixelHeight);
    const float band = height * SKY_BANDS_SHARE / SKY_BANDS;
    // Each band only down to where the far range (or what is in front of it) covers a column, in runs
    // of columns cut alike; the camera has cleared the rest to the horizon colour.
    const std::size_t columns = _covered.size();
    for (int i = 0; i < SKY_BANDS; ++i) {
        const gfx::Rgba8 c = ToRgba8(
            Color::Lerp(FromRgba8(_theme->skyTop), FromRgba8(_theme->skyHorizon), static_cast<float>(i) / SKY_BANDS));
        // Whole pixel rows, so the bands meet without a seam.
        const float top = std::floor(band * static_cast<float>(i));
        const float bottom = std::floor(band * static_cast<float>(i + 1));
        std::size_t runStart = 0;
        float runBottom = -1;
        auto flush = [&](std::size_t end) {
            const float x0 = COLUMN_PIXELS * static_cast<float>(runStart);
            const float x1 = std::min(width, COLUMN_PIXELS * static_cast<float>(end));
            if (runBottom > top && x1 > x0) draw.FillRect({x0, top, x1 - x0, runBottom - top}, c);
        };
        for (std::size_t k = 0; k < columns; ++k) {
            const float cut = std::clamp(std::min(std::max(_tops[0][k], _tops[0][k + 1]), _covered[k]), top, bottom);
            if (cut != runBottom) {
                flush(k);
                runStart = k;
                runBottom = cut;
            }
        }
        flush(columns);
    }
    if (_theme->night) {
        // Stars stay put: they are too far away to move with the camera.
        for (int i = 0; i < 70; ++i) {
            const float x = std::floor(Hash(i, 11) * width);
            const float y = std::floor(Hash(i, 12) * height * 0.5f);
            const float size = Hash(i, 13) > 0.8f ? 3.0f : 2.0f;
            draw.FillRect({x, y, size, size}, Rgba8{255, 255, 240, static_cast<std::uint8_t>(150 + Hash(i, 14) * 105)});
        }
    }
    // The sun or moon high on the right, with a soft halo.
    const float unit = height / 720;
    const Point centre{width * 0.8f, height * 0.16f};
    Rgba8 halo = _theme->sun;
    halo.a = 60;
    draw.FillCircle(centre, 62 * unit, halo);
    draw.FillCircle(centre, 40 * unit, _theme->sun);
    if (_theme->night) {
        const Rgba8 crater = Tone(_theme->sun, 0.86f);
        draw.FillCircle({centre.x - 12 * unit, centre.y - 8 * unit}, 8 * unit, crater);
        draw.FillCircle({centre.x + 10 * unit, centre.y + 12 * unit}, 6 * unit, crater);
    }
}

void RaceScenery::DrawClouds(WorldDrawContext& context, float base) const {
    if (_theme->clouds.a == 0) return;
    const CameraView& view = context.view;
    const float k = view.PixelsPerUnit(CLOUD_Z - view.position.z);
    const float halfWidth = static_cast<float>(view.pixelWidth) / 2 / k;
    gfx::DrawList& draw = context.draw;
    draw.SetTransform(view.PlaneToPixels(CLOUD_Z));
    constexpr float SPACING = 34;
    const int first = static_cast<int>(std::floor((view.position.x - halfWidth) / SPACING)) - 1;
    const int last = static_cast<int>(std::ceil((view.position.x + halfWidth) / SPACING)) + 1;
    const float skyline = base + RANGES[0].base + RANGES[0].height;
    for (int cell = first; cell <= last; ++cell) {
        if (Hash(cell, _seed + 30) < 0.3f) continue;
        const float x = (static_cast<float>(cell) + Hash(cell, 31)) * SPACING;
        const float y = skyline + 6 + Hash(cell, 32) * 18;
        const float s = 2.2f + Hash(cell, 33) * 2.0f;
        Rgba8 c = _theme->clouds;
        // A flat-bottomed cluster of puffs.
        draw.FillCircle({x - 1.3f * s, y + 0.35f * s}, 0.75f * s, c);
        draw.FillCircle({x + 1.3f * s, y + 0.3f * s}, 0.7f * s, c);
        draw.FillCircle({x - 0.2f * s, y + 0.85f * s}, 1.05f * s, c);
        draw.FillRoundedRect({x - 2.0f * s, y, 4.0f * s, 0.8f * s}, 0.4f * s, c);
    }
}

void RaceScenery::MeasureColumns(const CameraView& view, float base) {
    const float width = static_cast<float>(view.pixelWidth);
    const float height = static_cast<float>(view.pixelHeight);
    // Sampled at fixed screen columns: every column then starts on an aligned pixel, which the renderer
    // fills fastest. The ranges are smooth enough at their depth that the samples sliding along them as
    // the camera moves change the outline by far less than a pixel.
    const int columns = static_cast<int>(std::ceil(width / COLUMN_PIXELS));
    _caps.resize(static_cast<std::size_t>(columns) + 1);
    const float farK = view.PixelsPerUnit(RANGES[0].z - view.position.z);
    for (int range = 0; range < 2; ++range) {
        const float k = view.PixelsPerUnit(RANGES[range].z - view.position.z);
        _tops[range].resize(static_cast<std::size_t>(columns) + 1);
        for (int i = 0; i <= columns; ++i) {
            const float x = view.position.x + (COLUMN_PIXELS * static_cast<float>(i) - width / 2) / k;
            const float top = RangeTop(range, x, base);
            _tops[range][i] = std::clamp(std::floor(height / 2 - (top - view.position.y) * k), 0.0f, height);
            if (range != 0) continue;
            // Snow on the peaks down to a wavy snow line at 70 % of the range's height; elsewhere a thin
            // lit rim along the top.
            if (_theme->far == RaceTheme::Far::Mountains) {
                const float snowLine = base + RANGES[0].base + RANGES[0].height * (0.7f + 0.03f * std::sin(x * 1.3f));
                _caps[i] = std::clamp(std::floor(height / 2 - (snowLine - view.position.y) * farK), 0.0f, height);
            } else {
                _caps[i] = std::min(height, _tops[0][i] + std::floor(0.12f * farK));
            }
        }
    }
    // Where the track's soil covers a column down to the bottom, nothing behind it is drawn there.
    if (_ground != nullptr) {
        _ground->CoveredRows(view, COLUMN_PIXELS, _covered);
    } else {
        _covered.assign(static_cast<std::size_t>(columns), height);
    }
}

void RaceScenery::DrawRanges(WorldDrawContext& context) const {
    const float width = static_cast<float>(context.view.pixelWidth);
    const std::size_t columns = _covered.size();
    const std::vector<float>* tops = _tops;
    const std::vector<float>& caps = _caps;
    gfx::DrawList& draw = context.draw;
    draw.SetTransform({});
    const Rgba8 colors[] = {_theme->farColor, _theme->nearColor};
    for (int range = 0; range < 2; ++range) {
        const Rgba8 color = colors[range];
        for (std::size_t i = 0; i < columns; ++i) {
            const float x0 = COLUMN_PIXELS * static_cast<float>(i), x1 = std::min(width, x0 + COLUMN_PIXELS);
            const float y0 = tops[range][i], y1 = tops[range][i + 1];
            const float low = std::max(y0, y1);  // pixel rows grow downwards
            // The far range down to where the near one surely covers it; the near one down to the soil.
            const float end = range == 0 ? std::min(std::max(tops[1][i], tops[1][i + 1]), _covered[i]) : _covered[i];
            if (std::min(y0, y1) >= end) continue;
            if (low < end) draw.FillRect({x0, low, x1 - x0, end - low}, color);
            if (y0 != y1) {
                const Point top[] = {{x0, y0}, {x1, y1}, {y0 < y1 ? x0 : x1, low}};
                draw.FillPolygon(top, color);
            }
            if (range == 0 && (caps[i] > y0 || caps[i + 1] > y1)) {
                // The cap from the top down to its lower edge; where one side's top is already below the
                // edge it narrows to a point there (no repeated corner, which would not fill).
                std::vector<Point> cap{{x0, y0}, {x1, y1}};
                if (caps[i + 1] > y1) cap.push_back({x1, caps[i + 1]});
                if (caps[i] > y0) cap.push_back({x0, caps[i]});
                draw.FillPolygon(cap, _theme->farCap);
            }
        }
    }
}

void RaceScenery::DrawProps(WorldDrawContext& context, float base) const {
    const CameraView& view = context.view;
    const float z = RANGES[1].z;
    const float k = view.PixelsPerUnit(z - view.position.z);
    const float halfWidth = static_cast<float>(view.pixelWidth) / 2 / k;
    gfx::DrawList& draw = context.draw;
    draw.SetTransform(view.PlaneToPixels(z));
    const int first = static_cast<int>(std::floor((view.position.x - halfWidth) / PROP_SPACING)) - 1;
    const int last = static_cast<int>(std::ceil((view.position.x + halfWidth) / PROP_SPACING)) + 1;
    // Each kind is drawn once into a picture (anti-aliased, overlapping parts flattened) and stamped.
    const gfx::RectF box = PropBox(_theme->prop);
    const RaceTheme& theme = *_theme;
    const gfx::Texture* picture =
        draw.Shapes().Art(fmt::format("prop:{}", theme.name), static_cast<int>(std::ceil(box.w * PROP_PIXELS_PER_UNIT)),
                          static_cast<int>(std::ceil(box.h * PROP_PIXELS_PER_UNIT)),
                          [&theme, box](gfx::VectorCanvas& canvas) { DrawProp(canvas, theme, box); });
    for (int cell = first; cell <= last; ++cell) {
        if (Hash(cell, _seed + 50) < 0.35f) continue;
        const float x = (static_cast<float>(cell) + 0.15f + 0.7f * Hash(cell, 51)) * PROP_SPACING;
        const float y = RangeTop(1, x, base) - 0.3f;
        const float s = 0.8f + 0.5f * Hash(cell, 52);  // size
        draw.DrawTexture(picture, {x + box.x * s, y + box.y * s, box.w * s, box.h * s}, {0, 0, 1, 1},
                         Rgba8{255, 255, 255, 255});
    }
}

std::vector<Vec2> GroundPoints(GameObject& levelRoot) {
    std::vector<Vec2> points;
    auto visit = [&](auto& self, GameObject& object) -> void {
        for (Collider2D* collider : object.GetComponents<Collider2D>()) {
            auto* edge = dynamic_cast<EdgeCollider2D*>(collider);
            if (edge == nullptr || edge->IsTrigger()) continue;
            const Vec3 origin = object.GetTransform().Position();
            for (Vec2 p : edge->Points()) points.push_back({origin.x + p.x, origin.y + p.y});
        }
        for (GameObject* child : object.Children()) self(self, *child);
    };
    visit(visit, levelRoot);
    return points;
}

float LowestGround(GameObject& levelRoot) {
    float lowest = std::numeric_limits<float>::max();
    for (Vec2 p : GroundPoints(levelRoot)) lowest = std::min(lowest, p.y);
    return lowest == std::numeric_limits<float>::max() ? 0.0f : lowest;
}

}  // namespace zk
