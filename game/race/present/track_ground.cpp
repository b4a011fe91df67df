#include "game/race/present/track_ground.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/present/art/palette.h"
#include "engine/present/present_system.h"

namespace zk {
namespace {

using gfx::Point;
using gfx::Rgba8;

// Depths below the surface where the bands end: the edge, its dark underside, top soil, soil; below
// the last one the deep soil reaches the bottom.
constexpr float EDGE_DEPTH = 0.26f;
constexpr float TOP_SOIL_DEPTH = 1.3f;
constexpr float SOIL_DEPTH = 3.4f;
constexpr float DEEP_SMOOTHING = 6.0f;  // world units either side
constexpr float EDGE_RISE = 0.06f;      // the edge stands a little proud of the collision line
constexpr float STONE_SPACING = 1.7f;
constexpr float MIN_CHASM_WIDTH = 0.05f;  // narrower gaps between lines are seams
constexpr float WALL_REACH = 0.5f;        // how near a pit floor's end a wall of the ground stands
constexpr float MIN_PIT_DEPTH = 0.5f;     // a floor less deep under its walls is a dip, drawn as ground
constexpr int CHASM_BANDS = 5;
constexpr float CHASM_BAND_DEPTH = 1.2f;

float GroundHash(int cell, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(cell) * 0x27D4EB2Du ^ static_cast<std::uint32_t>(salt) * 0x165667B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

Point P(Vec2 v) {
    return {v.x, v.y};
}

// The band over the span from x `xa` to `xb` (either order) between two lines: from `upper` (its heights
// at xa and xb) down to `lower`. Where no row holds both lines, it is an upright rectangle between a wedge
// above and one below, which the renderer fills far faster than a slanted quad.
void FillBetween(gfx::DrawList& draw, float xa, float xb, Vec2 upper, Vec2 lower, Rgba8 color) {
    if (xa == xb) return;
    const float upperLow = std::min(upper.x, upper.y), lowerHigh = std::max(lower.x, lower.y);
    if (lowerHigh > upperLow) {
        const Point quad[] = {{xa, upper.x}, {xb, upper.y}, {xb, lower.y}, {xa, lower.x}};
        draw.FillPolygon(quad, color);
        return;
    }
    const float left = std::min(xa, xb), right = std::max(xa, xb);
    if (upperLow > lowerHigh) draw.FillRect({left, lowerHigh, right - left, upperLow - lowerHigh}, color);
    if (upper.x != upper.y) {
        const float high = upper.x > upper.y ? xa : xb, low = upper.x > upper.y ? xb : xa;
        const Point wedge[] = {{high, std::max(upper.x, upper.y)}, {low, upperLow}, {high, upperLow}};
        draw.FillPolygon(wedge, color);
    }
    if (lower.x != lower.y) {
        const float low = lower.x < lower.y ? xa : xb, high = lower.x < lower.y ? xb : xa;
        const Point wedge[] = {{low, std::min(lower.x, lower.y)}, {high, lowerHigh}, {low, lowerHigh}};
        draw.FillPolygon(wedge, color);
    }
}

// The band between the segment a–b moved down by `top` and by `bottom`.
void FillBand(gfx::DrawList& draw, Vec2 a, Vec2 b, float top, float bottom, Rgba8 color) {
    FillBetween(draw, a.x, b.x, {a.y - top, b.y - top}, {a.y - bottom, b.y - bottom}, color);
}

}  // namespace

void TrackGround::AddLine(std::vector<Vec2> points, bool bare) {
    if (points.size() < 2) return;
    Line line;
    float lowest = points.front().y;
    for (Vec2 p : points) lowest = std::min(lowest, p.y);
    line.bottom = lowest - GROUND_DEPTH;
    line.bare = bare;
    // Stones sit in the soil at stable places along the line, so a level looks the same every race.
    const int salt = static_cast<int>(_lines.size()) * 977 + 13;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 a = points[i - 1], b = points[i];
        const int first = static_cast<int>(std::ceil(std::min(a.x, b.x) / STONE_SPACING));
        const int last = static_cast<int>(std::floor(std::max(a.x, b.x) / STONE_SPACING));
        for (int cell = first; cell <= last && b.x != a.x; ++cell) {
            if (GroundHash(cell, salt) < 0.55f) continue;
            const float x = static_cast<float>(cell) * STONE_SPACING;
            const float surface = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            const float depth = 0.7f + 2.6f * GroundHash(cell, salt + 1);
            line.stones.push_back(
                {{x + 0.5f * GroundHash(cell, salt + 2), surface - depth}, 0.1f + 0.2f * GroundHash(cell, salt + 3)});
        }
    }
    // The deep soil's boundary under each point: the surface averaged over DEEP_SMOOTHING either side,
    // SOIL_DEPTH down, so it runs smoothly under bumps and slopes (straight between the points, never
    // stepping from one segment to the next), and never above the top soil.
    for (const Vec2 point : points) {
        float sum = 0, weight = 0;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const float w = std::fabs(points[k + 1].x - points[k].x);
            const float x = (points[k].x + points[k + 1].x) / 2;
            if (w <= 0 || std::fabs(x - point.x) > DEEP_SMOOTHING) continue;
            sum += w * (points[k].y + points[k + 1].y) / 2;
            weight += w;
        }
        const float surface = weight > 0 ? sum / weight : point.y;
        line.deep.push_back(std::min(surface - SOIL_DEPTH, point.y - TOP_SOIL_DEPTH));
    }
    line.points = std::move(points);
    _lines.push_back(std::move(line));
    FindChasms();
}

void TrackGround::FindChasms() {
    _chasms.clear();
    // The top of the ground near world x (a wall's top where a stretch of ground ends in one).
    auto lipAt = [&](float x) {
        float top = -std::numeric_limits<float>::infinity();
        for (const Line& line : _lines) {
            if (line.bare) continue;
            for (Vec2 p : line.points) {
                if (std::fabs(p.x - x) <= WALL_REACH) top = std::max(top, p.y);
            }
        }
        return top;
    };
    // Each line's stretch of x, merged left to right; where one stretch ends before the next begins the
    // car can fall through.
    std::vector<std::pair<float, float>> stretches;
    for (const Line& line : _lines) {
        auto [low, high] =
            std::minmax_element(line.points.begin(), line.points.end(), [](Vec2 p, Vec2 q) { return p.x < q.x; });
        stretches.emplace_back(low->x, high->x);
    }
    std::sort(stretches.begin(), stretches.end());
    for (std::size_t i = 1; i < stretches.size(); ++i) {
        const float reach = stretches[i - 1].second;
        if (stretches[i].first > reach + MIN_CHASM_WIDTH) {
            const float lip = std::min(lipAt(reach), lipAt(stretches[i].first));
            if (std::isfinite(lip)) _chasms.push_back({reach, stretches[i].first, lip});
        } else {
            stretches[i].second = std::max(stretches[i].second, reach);
        }
    }
    // A pit: a floor (spikes on it) between walls of the ground either side, from the lower of their tops
    // down to the floor.
    for (const Line& line : _lines) {
        if (!line.bare) continue;
        auto [low, high] =
            std::minmax_element(line.points.begin(), line.points.end(), [](Vec2 p, Vec2 q) { return p.x < q.x; });
        float floor = low->y;
        for (Vec2 p : line.points) floor = std::max(floor, p.y);
        const float lip = std::min(lipAt(low->x), lipAt(high->x));
        if (std::isfinite(lip) && lip > floor + MIN_PIT_DEPTH) _chasms.push_back({low->x, high->x, lip});
    }
}

void TrackGround::DrawChasm(gfx::DrawList& draw, const Chasm& chasm, float screenBottom) const {
    // Darker the deeper, from the soil's deep colour at the lip to nearly black, then black to the
    // bottom of the screen.
    const float width = chasm.right - chasm.left;
    float top = chasm.lip;
    for (int band = 0; band < CHASM_BANDS && top > screenBottom; ++band) {
        const float shade = 0.75f - 0.55f * static_cast<float>(band) / static_cast<float>(CHASM_BANDS - 1);
        const float bottom = std::max(screenBottom, top - CHASM_BAND_DEPTH);
        draw.FillRect({chasm.left, bottom, width, top - bottom}, art::palette::Shade(_theme->soilDeep, shade));
        top = bottom;
    }
    if (top > screenBottom) {
        draw.FillRect({chasm.left, screenBottom, width, top - screenBottom},
                      art::palette::Shade(_theme->soilDeep, 0.1f));
    }
}

void TrackGround::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Register(static_cast<WorldDrawable*>(this));
}

void TrackGround::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Unregister(static_cast<WorldDrawable*>(this));
}

void TrackGround::DrawWorld(WorldDrawContext& context) {
    const CameraView& view = context.view;
    const float k = view.PixelsPerUnit(-view.position.z);
    const float halfWidth = static_cast<float>(view.pixelWidth) / 2 / k + 1;
    const float halfHeight = static_cast<float>(view.pixelHeight) / 2 / k + 1;
    const float left = view.position.x - halfWidth, right = view.position.x + halfWidth;
    const float screenBottom = view.position.y - halfHeight;
    gfx::DrawList& draw = context.draw;
    draw.SetTransform(view.PlaneToPixels(0));
    for (const Chasm& chasm : _chasms) {
        if (chasm.right >= left && chasm.left <= right) DrawChasm(draw, chasm, screenBottom);
    }
    for (const Line& line : _lines) {
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const Vec2 a = line.points[i - 1], b = line.points[i];
            if (std::max(a.x, b.x) < left || std::min(a.x, b.x) > right) continue;
            DrawSegment(draw, line, i, screenBottom);
        }
        const Rgba8 stone = _theme->stone, lit = art::palette::Shade(_theme->stone, 1.15f);
        for (const Stone& s : line.stones) {
            if (s.centre.x < left || s.centre.x > right || s.centre.y < screenBottom - 1) continue;
            draw.FillCircle(P(s.centre), s.radius, stone);
            if (s.radius > 0.2f) {
                draw.FillCircle({s.centre.x - s.radius * 0.3f, s.centre.y + s.radius * 0.3f}, s.radius * 0.45f, lit);
            }
        }
    }
}

void TrackGround::DrawSegment(gfx::DrawList& draw, const Line& line, std::size_t end, float screenBottom) const {
    const Vec2 a = line.points[end - 1], b = line.points[end];
    if (a.x == b.x) return;
    const RaceTheme& t = *_theme;
    // Under the bands that follow the surface, the soil down to the deep soil's boundary, and the deep
    // soil from there to the bottom: each an upright column between wedges, no pixel filled twice.
    const float deepA = line.deep[end - 1], deepB = line.deep[end];
    const float bottom = std::min({deepA, deepB, std::max(line.bottom, screenBottom)});
    FillBetween(draw, a.x, b.x, {deepA, deepB}, {bottom, bottom}, t.soilDeep);
    FillBetween(draw, a.x, b.x, {a.y - TOP_SOIL_DEPTH, b.y - TOP_SOIL_DEPTH}, {deepA, deepB}, t.soil);
    if (line.bare) {
        FillBand(draw, a, b, 0, TOP_SOIL_DEPTH, art::palette::Shade(t.stone, 0.7f));
        return;
    }
    FillBand(draw, a, b, EDGE_DEPTH, TOP_SOIL_DEPTH, t.soilTop);
    FillBand(draw, a, b, -EDGE_RISE, EDGE_DEPTH, t.edgeColor);
    DrawEdgeDetail(draw, a, b);
}

void TrackGround::CoveredRows(const CameraView& view, float columnPixels, std::vector<float>& rows) const {
    const float width = static_cast<float>(view.pixelWidth), height = static_cast<float>(view.pixelHeight);
    const auto columns = static_cast<std::size_t>(std::ceil(width / columnPixels));
    rows.assign(columns, 0);
    std::vector<float> spanned(columns, 0);
    const gfx::Affine2 toPixels = view.PlaneToPixels(0);
    // What covers the stretch from a to b (world) down to the bottom: soil under a segment, the dark of a
    // chasm under its lip.
    auto cover = [&](Vec2 from, Vec2 to) {
        gfx::Point a = toPixels.Apply(P(from));
        gfx::Point b = toPixels.Apply(P(to));
        if (a.x > b.x) std::swap(a, b);
        if (b.x - a.x < 0.01f || b.x < 0 || a.x > width) return;
        const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(a.x / columnPixels)));
        const auto last = std::min(columns - 1, static_cast<std::size_t>(std::floor(b.x / columnPixels)));
        for (std::size_t c = first; c <= last; ++c) {
            const float x0 = std::max(a.x, static_cast<float>(c) * columnPixels);
            const float x1 = std::min(b.x, static_cast<float>(c + 1) * columnPixels);
            if (x1 <= x0) continue;
            // The lower end of the surface over this stretch (rows grow downwards), below the edge.
            const float y0 = a.y + (b.y - a.y) * (x0 - a.x) / (b.x - a.x);
            const float y1 = a.y + (b.y - a.y) * (x1 - a.x) / (b.x - a.x);
            rows[c] = std::max(rows[c], std::max(y0, y1));
            spanned[c] += x1 - x0;
        }
    };
    for (const Line& line : _lines) {
        for (std::size_t i = 1; i < line.points.size(); ++i) cover(line.points[i - 1], line.points[i]);
    }
    for (const Chasm& chasm : _chasms) cover({chasm.left, chasm.lip}, {chasm.right, chasm.lip});
    for (std::size_t c = 0; c < columns; ++c) {
        const float full = std::min(columnPixels, width - static_cast<float>(c) * columnPixels);
        rows[c] = spanned[c] >= full - 0.5f ? std::clamp(std::ceil(rows[c]) + 1, 0.0f, height) : height;
    }
}

void TrackGround::DrawEdgeDetail(gfx::DrawList& draw, Vec2 a, Vec2 b) const {
    const RaceTheme& t = *_theme;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 0.2f || std::fabs(b.x - a.x) < 0.5f * length) return;  // walls keep a plain edge
    const Vec2 along{(b.x - a.x) / length, (b.y - a.y) / length};
    const Vec2 up = along.x > 0 ? Vec2{-along.y, along.x} : Vec2{along.y, -along.x};
    const float spacing = t.edge == RaceTheme::Edge::Grass ? 0.24f : 0.5f;
    const int count = static_cast<int>(length / spacing);
    for (int i = 0; i < count; ++i) {
        // Placed by world x, so the pattern is the same in every race and does not crawl.
        const float s = (static_cast<float>(i) + 0.5f) * spacing;
        const Vec2 p{a.x + along.x * s, a.y + along.y * s + EDGE_RISE};
        const int cell = static_cast<int>(std::floor(p.x / spacing));
        const float h = GroundHash(cell, 7);
        switch (t.edge) {
            case RaceTheme::Edge::Grass: {
                const float height = 0.07f + 0.09f * h;
                const Point blade[] = {{p.x - along.x * 0.06f, p.y - along.y * 0.06f},
                                       {p.x + along.x * 0.06f, p.y + along.y * 0.06f},
                                       {p.x + up.x * height + along.x * 0.04f, p.y + up.y * height}};
                draw.FillPolygon(blade, h > 0.5f ? t.edgeColor : art::palette::Shade(t.edgeColor, 1.12f));
                break;
            }
            case RaceTheme::Edge::Snow:
                draw.FillCircle({p.x, p.y - 0.02f}, 0.09f + 0.07f * h, t.edgeColor);
                break;
            case RaceTheme::Edge::Sand:
                if (h > 0.55f) draw.FillCircle({p.x, p.y - 0.16f}, 0.035f + 0.03f * h, t.edgeDark);
                break;
        }
    }
}

}  // namespace zk
