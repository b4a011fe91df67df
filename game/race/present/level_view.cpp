/*
 * Walks the level's object tree and decides from each collider's kind, tag, shape and movement
 * which picture it gets, if any. Still, open edge lines go to one shared TrackGround as world
 * points. The other pictures are ShapeArt components on the collider's own object, built from
 * local points, so they follow the object when it moves. The drawing helpers only append coloured
 * shapes, and later shapes cover earlier ones, so the order of calls inside them matters.
 */
#include "game/race/present/level_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/present/art/palette.h"
#include "engine/present/world/shape_art.h"
#include "engine/present/world/sprite_renderer.h"
#include "game/race/level/level_tags.h"
#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"
#include "game/race/present/track_ground.h"

namespace zk {
namespace {

using art::palette::Shade;
using gfx::Rgba8;

constexpr int BEHIND_GROUND_ORDER = TrackGround::SORTING_ORDER - 1;  // posts whose feet the soil hides
constexpr int PIECE_ORDER = -8;
// Above the pieces, so the arrows stay visible where a pad overlaps a platform.
constexpr int PAD_ORDER = -5;

constexpr Rgba8 STEEL{150, 160, 176, 255};
constexpr Rgba8 STEEL_DARK{88, 96, 112, 255};
constexpr Rgba8 STEEL_LIGHT{214, 222, 232, 255};
constexpr Rgba8 WOOD{184, 124, 66, 255};
constexpr Rgba8 WOOD_DARK{122, 78, 38, 255};
constexpr Rgba8 WOOD_LIGHT{222, 166, 100, 255};
constexpr Rgba8 HAZARD_RED{222, 64, 52, 255};
constexpr Rgba8 HAZARD_YELLOW{255, 206, 48, 255};
constexpr Rgba8 INK{40, 36, 40, 255};

struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return {max.x - min.x, max.y - min.y}; }
    Vec2 Centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// Both corners start from the first point, so the list must not be empty. DecoratePolygon makes
// sure of that by turning away lists of fewer than three points.
Bounds BoundsOf(const std::vector<Vec2>& points) {
    Bounds b{points.front(), points.front()};
    for (Vec2 p : points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Four corners on the corners of their bounds: an upright rectangle in the object's frame.
bool IsUprightRect(const std::vector<Vec2>& points, const Bounds& b) {
    if (points.size() != 4) return false;
    for (Vec2 p : points) {
        // Each point must lie on a vertical and on a horizontal side of the bounds at once, give
        // or take 0.001 for rounding. A diamond with the corner (1, 0) in bounds of -1 to 1 fails,
        // because y = 0 is on neither horizontal side.
        const bool onX = std::fabs(p.x - b.min.x) < 1e-3f || std::fabs(p.x - b.max.x) < 1e-3f;
        const bool onY = std::fabs(p.y - b.min.y) < 1e-3f || std::fabs(p.y - b.max.y) < 1e-3f;
        if (!onX || !onY) return false;
    }
    return true;
}

// Collider points are relative to the collider's offset. Adding it puts them in the object's
// frame, where the pictures are drawn.
std::vector<Vec2> Shifted(const std::vector<Vec2>& points, Vec2 offset) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back({p.x + offset.x, p.y + offset.y});
    return out;
}

// `points` pulled towards their centre by `inset` (local units): an inner face for convex pieces.
std::vector<Vec2> Inset(const std::vector<Vec2>& points, float inset) {
    Vec2 c{};
    for (Vec2 p : points) c = {c.x + p.x, c.y + p.y};
    c = {c.x / static_cast<float>(points.size()), c.y / static_cast<float>(points.size())};
    std::vector<Vec2> out;
    for (Vec2 p : points) {
        const Vec2 d{p.x - c.x, p.y - c.y};
        const float length = std::hypot(d.x, d.y);
        // A corner moves by the full inset only while it is more than twice that far from the
        // centre; nearer ones go halfway. With an inset of 0.12, a corner at 1.0 gets k = 0.88 and
        // one at 0.2 gets 0.5. This keeps small pieces from turning inside out and avoids dividing
        // by a zero length.
        const float k = length > inset * 2 ? (length - inset) / length : 0.5f;
        out.push_back({c.x + d.x * k, c.y + d.y * k});
    }
    return out;
}

// Adds a new component on every call, so an object with several colliders can carry several
// pictures, each with its own order.
ShapeArt& ArtOn(GameObject& object, int order) {
    auto& art = object.AddComponent<ShapeArt>();
    art.sortingOrder = order;
    return art;
}

// A metal spike standing on `base` (left to right), pointing along `up`: a lit and a shaded face.
void AddSpike(ShapeArt& art, Vec2 left, Vec2 right, Vec2 tip) {
    const Vec2 mid{(left.x + right.x) / 2, (left.y + right.y) / 2};
    art.AddPolygon({left, mid, tip}, STEEL_LIGHT);
    art.AddPolygon({mid, right, tip}, STEEL);
}

// A row of spikes along a pit floor line, pointing up from it.
void AddSpikeRow(ShapeArt& art, const std::vector<Vec2>& line) {
    constexpr float WIDTH = 0.42f, HEIGHT = 0.55f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec2 a = line[i - 1], b = line[i];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Too short for a single spike, so the segment gets no base plate either. This also keeps
        // zero-length segments out of the division below.
        if (length < WIDTH) continue;
        const Vec2 along{(b.x - a.x) / length, (b.y - a.y) / length};
        Vec2 up{-along.y, along.x};
        // The normal's side depends on the direction in which the line was drawn; flipping it
        // makes the spikes point up either way.
        if (up.y < 0) up = {-up.x, -up.y};
        art.AddPolygon({{a.x - up.x * 0.3f, a.y - up.y * 0.3f},
                        {b.x - up.x * 0.3f, b.y - up.y * 0.3f},
                        {b.x + up.x * 0.08f, b.y + up.y * 0.08f},
                        {a.x + up.x * 0.08f, a.y + up.y * 0.08f}},
                       STEEL_DARK);
        // Only whole spikes are placed, and the remainder is split between both ends. A segment of
        // length 2 takes 4 spikes (1.68 in all) with a margin of 0.16 at each end.
        const int count = static_cast<int>(length / WIDTH);
        const float margin = (length - static_cast<float>(count) * WIDTH) / 2;
        for (int k = 0; k < count; ++k) {
            const float s = margin + static_cast<float>(k) * WIDTH;
            const Vec2 l{a.x + along.x * s, a.y + along.y * s};
            const Vec2 r{l.x + along.x * WIDTH, l.y + along.y * WIDTH};
            // Every second spike is a fifth shorter, 0.44 instead of 0.55, for an uneven row.
            const float h = HEIGHT * (k % 2 == 0 ? 1.0f : 0.8f);
            AddSpike(art, l, r, {(l.x + r.x) / 2 + up.x * h, (l.y + r.y) / 2 + up.y * h});
        }
    }
}

// Explosive crates filling an upright rectangle in square tiles.
void AddCrates(ShapeArt& art, const Bounds& b) {
    const Vec2 size = b.Size();
    const bool wide = size.x >= size.y;
    const float side = wide ? size.y : size.x;
    // The short side sets the tile size, and the tiles then stretch or shrink to fill the long
    // side exactly. A 5 by 2 box gives 2.5, rounded to 3 crates, each 1.67 wide. The caller sends
    // only boxes at least 1 unit thick, so the division is sound.
    const int count = std::max(1, static_cast<int>(std::lround((wide ? size.x : size.y) / side)));
    const float step = (wide ? size.x : size.y) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float o = static_cast<float>(i) * step;
        const Vec2 min = wide ? Vec2{b.min.x + o, b.min.y} : Vec2{b.min.x, b.min.y + o};
        const Vec2 max = wide ? Vec2{min.x + step, b.max.y} : Vec2{b.max.x, min.y + step};
        const float w = max.x - min.x, h = max.y - min.y, frame = std::min(w, h) * 0.12f;
        art.AddRect(min, max, WOOD_DARK);
        art.AddRect({min.x + frame, min.y + frame}, {max.x - frame, max.y - frame}, WOOD);
        // Two boards across, and the danger label in the middle.
        const float t = frame * 0.8f;
        art.AddPolygon({{min.x + frame, min.y + frame},
                        {min.x + frame + t, min.y + frame},
                        {max.x - frame, max.y - frame - t},
                        {max.x - frame, max.y - frame},
                        {max.x - frame - t, max.y - frame},
                        {min.x + frame, min.y + frame + t}},
                       WOOD_LIGHT);
        art.AddRect({min.x, max.y - frame * 0.6f}, {max.x, max.y}, WOOD_LIGHT);
        const Vec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
        const float r = std::min(w, h) * 0.26f;
        art.AddPolygon({{c.x, c.y + r}, {c.x + r, c.y}, {c.x, c.y - r}, {c.x - r, c.y}}, HAZARD_RED);
        const float ir = r * 0.72f;
        art.AddPolygon({{c.x, c.y + ir}, {c.x + ir, c.y}, {c.x, c.y - ir}, {c.x - ir, c.y}}, HAZARD_YELLOW);
        // This bar and the dot below it form an exclamation mark on the yellow diamond.
        art.AddRect({c.x - r * 0.1f, c.y - r * 0.1f}, {c.x + r * 0.1f, c.y + r * 0.45f}, INK);
        art.AddRect({c.x - r * 0.1f, c.y - r * 0.38f}, {c.x + r * 0.1f, c.y - r * 0.22f}, INK);
    }
}

// Red explosive barrels lying along the long side of a thin upright rectangle.
void AddBarrels(ShapeArt& art, const Bounds& b) {
    const Vec2 size = b.Size();
    const bool wide = size.x >= size.y;
    const float thick = wide ? size.y : size.x, length = wide ? size.x : size.y;
    // A barrel is about 1.7 times as long as it is thick. A 5 by 0.6 box gives 5 / 1.02 = 4.9, so
    // 5 barrels with a step of 1.
    const int count = std::max(1, static_cast<int>(std::lround(length / (thick * 1.7f))));
    const float step = length / static_cast<float>(count);
    // Lets one set of measures serve both directions: from and to run along the long side, while
    // the insets cut in from the bottom and top of a wide piece, or from the left and right of a
    // tall one.
    auto box = [&](float from, float to, float inset0, float inset1, Rgba8 color) {
        if (wide) {
            art.AddRect({b.min.x + from, b.min.y + inset0}, {b.min.x + to, b.max.y - inset1}, color);
        } else {
            art.AddRect({b.min.x + inset0, b.min.y + from}, {b.max.x - inset1, b.min.y + to}, color);
        }
    };
    for (int i = 0; i < count; ++i) {
        const float o = static_cast<float>(i) * step, gap = step * 0.04f;
        // The dark body goes down first at full thickness, so it still shows as shading on both
        // sides of the brighter band painted next.
        box(o + gap, o + step - gap, 0, 0, Shade(HAZARD_RED, 0.75f));
        box(o + gap, o + step - gap, thick * 0.12f, thick * 0.3f, HAZARD_RED);
        for (float hoop : {0.18f, 0.82f})
            box(o + step * hoop - thick * 0.06f, o + step * hoop + thick * 0.06f, 0, 0, INK);
        box(o + step * 0.4f, o + step * 0.6f, thick * 0.18f, thick * 0.18f, HAZARD_YELLOW);
        box(o + gap, o + gap + thick * 0.1f, 0, 0, Shade(HAZARD_RED, 0.55f));
        box(o + step - gap - thick * 0.1f, o + step - gap, 0, 0, Shade(HAZARD_RED, 0.55f));
    }
}

// A wooden plank with steel caps and bolts: platforms, see-saws, lifts.
void AddPlank(ShapeArt& art, const Bounds& b) {
    const Vec2 size = b.Size();
    const bool wide = size.x >= size.y;
    const float thick = wide ? size.y : size.x, length = wide ? size.x : size.y;
    auto box = [&](float from, float to, float inset0, float inset1, Rgba8 color) {
        if (wide) {
            art.AddRect({b.min.x + from, b.min.y + inset0}, {b.min.x + to, b.max.y - inset1}, color);
        } else {
            art.AddRect({b.min.x + inset0, b.min.y + from}, {b.max.x - inset1, b.min.y + to}, color);
        }
    };
    box(0, length, 0, 0, WOOD_DARK);
    box(0, length, thick * 0.18f, thick * 0.12f, WOOD);
    // Covers the upper part of the two layers before it. On a plank 1 unit thick, the dark wood
    // stays visible up to 0.18, the plain wood up to 0.7 and the light wood from there to the top.
    box(0, length, thick * 0.7f, 0, WOOD_LIGHT);
    // Seams are drawn only between boards, so a plank shorter than 2.8 has none. A length of 5
    // gives 3 boards, with seams at 1.67 and 3.33.
    const int boards = std::max(1, static_cast<int>(length / 1.4f));
    for (int i = 1; i < boards; ++i) {
        const float at = length * static_cast<float>(i) / static_cast<float>(boards);
        box(at - 0.03f, at + 0.03f, thick * 0.12f, thick * 0.12f, WOOD_DARK);
    }
    // A tenth of the length, at most 0.35, so the caps never swallow a short plank.
    const float cap = std::min(0.35f, length * 0.1f);
    box(0, cap, 0, 0, STEEL);
    box(length - cap, length, 0, 0, STEEL);
    const Vec2 c = b.Centre();
    art.AddCircle(wide ? Vec2{b.min.x + cap / 2, c.y} : Vec2{c.x, b.min.y + cap / 2}, thick * 0.16f, STEEL_LIGHT);
    art.AddCircle(wide ? Vec2{b.max.x - cap / 2, c.y} : Vec2{c.x, b.max.y - cap / 2}, thick * 0.16f, STEEL_LIGHT);
}

// A solid wooden piece of any convex shape (ramps, wedges): a dark rim round a lighter face.
void AddRamp(ShapeArt& art, const std::vector<Vec2>& points) {
    art.AddPolygon(points, WOOD_DARK);
    // The inset moves the corners, not the sides, so the rim is thinner along the edges: on a 2 by
    // 2 square it is about 0.085 wide instead of 0.12.
    art.AddPolygon(Inset(points, 0.12f), WOOD);
}

// Three chevrons pointing forwards, bright to deep, above a glowing plate.
void AddBoostArrows(ShapeArt& art, const Bounds& b) {
    const Vec2 size = b.Size();
    art.AddRect({b.min.x, b.min.y - 0.04f}, {b.max.x, b.min.y + 0.1f}, Rgba8{40, 200, 255, 255});
    const Rgba8 colours[] = {HAZARD_YELLOW, Rgba8{255, 160, 40, 255}, Rgba8{255, 100, 30, 255}};
    // The widths are chosen so that three chevrons just fit: the last one ends at 0.06 + 3.1 /
    // 3.3, about 0.999 of the pad's width. The height stops growing at 1.2 units, so a tall
    // trigger does not stretch the arrows.
    const float w = size.x / 3.3f, low = b.min.y + 0.2f, high = b.min.y + std::min(size.y, 1.2f) * 0.85f;
    const float mid = (low + high) / 2, thick = w * 0.45f;
    for (int i = 0; i < 3; ++i) {
        const float x = b.min.x + size.x * 0.06f + static_cast<float>(i) * w * 1.05f;
        art.AddPolygon({{x, high}, {x + thick, high}, {x + w, mid}, {x + thick, low}, {x, low}, {x + w - thick, mid}},
                       colours[i]);
    }
}

// A checkered arch over the finish line, its feet in the ground.
void AddFinishArch(ShapeArt& art, const Bounds& b) {
    // Only the middle and the bottom of the trigger's bounds are used. The arch keeps its size of
    // 6.4 between post centres and 5.2 in height, however large the trigger is.
    const float cx = b.Centre().x, foot = b.min.y, top = foot + 5.2f, half = 3.2f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = cx + side * half;
        art.AddRect({x - 0.14f, foot}, {x + 0.14f, top}, Rgba8{240, 240, 240, 255});
        for (int band = 0; band < 6; ++band) {
            const float y = foot + 1.2f + 0.7f * static_cast<float>(band);
            art.AddRect({x - 0.14f, y}, {x + 0.14f, y + 0.35f}, HAZARD_RED);
        }
    }
    constexpr int COLUMNS = 12, ROWS = 2;
    // The squares are 6.4 / 12 = 0.53 wide, and two rows end 0.2 below the top. The ink panel
    // reaches 0.1 further on each side and so frames them.
    const float cell = half * 2 / COLUMNS, bannerLow = top - 0.2f - ROWS * cell;
    art.AddRect({cx - half - 0.1f, bannerLow - 0.1f}, {cx + half + 0.1f, top - 0.1f}, INK);
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            // Only the light squares are drawn; the ink panel behind shows through as the dark
            // ones.
            if ((row + column) % 2 != 0) continue;
            const Vec2 min{cx - half + cell * static_cast<float>(column), bannerLow + cell * static_cast<float>(row)};
            art.AddRect(min, {min.x + cell, min.y + cell}, Rgba8{250, 250, 250, 255});
        }
    }
}

// A checkpoint's pole with its pennant.
void AddCheckpointFlag(ShapeArt& art, const Bounds& b) {
    // As with the arch, the trigger gives only the place; the pole is always 3.4 high.
    const float x = b.Centre().x, foot = b.min.y, top = foot + 3.4f;
    art.AddRect({x - 0.06f, foot}, {x + 0.06f, top}, Rgba8{235, 235, 240, 255});
    art.AddPolygon({{x + 0.06f, top}, {x + 1.1f, top - 0.35f}, {x + 0.06f, top - 0.7f}}, HAZARD_YELLOW);
    art.AddCircle({x, top + 0.05f}, 0.11f, HAZARD_YELLOW);
}

bool IsMoving(const GameObject& object) {
    return object.GetComponent<Mover>() != nullptr || object.GetComponent<Rotater>() != nullptr;
}

// Chooses the picture of a polygon from its tag and shape. For obstacles, a 2 by 1.5 box becomes
// crates, a 4 by 0.5 box barrels, and anything that is not an upright rectangle a steel spike.
void DecoratePolygon(GameObject& object, const std::vector<Vec2>& points, bool trigger) {
    if (points.size() < 3) return;
    const Bounds b = BoundsOf(points);
    const std::string& tag = object.Tag();
    if (trigger) {
        if (tag == TAG_ACCELERATOR) AddBoostArrows(ArtOn(object, PAD_ORDER), b);
        if (tag == TAG_FINISH) AddFinishArch(ArtOn(object, BEHIND_GROUND_ORDER), b);
        if (tag == TAG_CHECKPOINT) AddCheckpointFlag(ArtOn(object, BEHIND_GROUND_ORDER), b);
        // Triggers with other tags leave here without a picture and stay invisible.
        return;
    }
    ShapeArt& art = ArtOn(object, PIECE_ORDER);
    const bool rect = IsUprightRect(points, b);
    if (tag == TAG_OBSTACLE) {
        const Vec2 size = b.Size();
        if (rect && std::min(size.x, size.y) >= 1.0f) {
            AddCrates(art, b);
        } else if (rect) {
            AddBarrels(art, b);
        } else {
            // Spike cones and other hazards: steel with a lit left face over a dark rim.
            art.AddPolygon(points, STEEL_DARK);
            const std::vector<Vec2> face = Inset(points, 0.06f);
            art.AddPolygon(face, STEEL);
            const Bounds f = BoundsOf(face);
            std::vector<Vec2> lit;
            // Points right of the middle are pulled back onto the middle line, which leaves the
            // left half of the face. A cone (-1, 0), (1, 0), (0, 2) becomes (-1, 0), (0, 0), (0,
            // 2).
            for (Vec2 p : face) lit.push_back({std::min(p.x, f.Centre().x), p.y});
            art.AddPolygon(lit, STEEL_LIGHT);
        }
        return;
    }
    // A still 6 by 1 rectangle is a plank and a still 3 by 2 one is a solid block, but the same 3
    // by 2 piece becomes a plank when it moves or turns.
    if (rect && (IsMoving(object) || std::min(b.Size().x, b.Size().y) < 1.2f)) {
        AddPlank(art, b);
    } else {
        AddRamp(art, points);
    }
}

void DecorateCircle(GameObject& object, const CircleCollider2D& circle, const RaceTheme& theme) {
    const Vec2 c = circle.Offset();
    const float r = circle.Radius();
    ShapeArt& art = ArtOn(object, PIECE_ORDER);
    if (object.Tag() == TAG_OBSTACLE) {
        // A spiked mine.
        for (int i = 0; i < 8; ++i) {
            // Eight spikes, an eighth of a turn (45 degrees in radians) apart.
            const float a = static_cast<float>(i) * 0.785398f;
            const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y * r * 0.25f, dir.x * r * 0.25f};
            // The base lies inside the disc that is painted afterwards, which hides its straight
            // edge. With a radius of 1 the spike runs from 0.8 to 1.25, and only the last 0.25
            // shows.
            const Vec2 base{c.x + dir.x * r * 0.8f, c.y + dir.y * r * 0.8f};
            AddSpike(art, {base.x - side.x, base.y - side.y}, {base.x + side.x, base.y + side.y},
                     {c.x + dir.x * r * 1.25f, c.y + dir.y * r * 1.25f});
        }
        art.AddCircle(c, r, INK);
        art.AddCircle({c.x - r * 0.3f, c.y + r * 0.3f}, r * 0.25f, STEEL);
        return;
    }
    art.AddCircle(c, r, Shade(theme.stone, 0.8f));
    // The lighter disc sits up and to the left, leaving a shaded crescent at the lower right.
    art.AddCircle({c.x - r * 0.15f, c.y + r * 0.15f}, r * 0.8f, theme.stone);
}

// Handles the object's own colliders, then its children in the same way. Edges, polygons and
// circles are told apart by casts, and a collider of another kind gets no picture.
void Decorate(GameObject& object, TrackGround& ground, const RaceTheme& theme) {
    for (Collider2D* collider : object.GetComponents<Collider2D>()) {
        if (auto* edge = dynamic_cast<EdgeCollider2D*>(collider)) {
            if (edge->IsTrigger()) continue;
            const std::vector<Vec2> local = Shifted(edge->Points(), edge->Offset());
            if (local.size() < 2) continue;
            const bool obstacle = object.Tag() == TAG_OBSTACLE;
            // A closed line encloses an area, so it is filled like a solid piece, whatever its
            // tag.
            if (edge->Loop()) {
                AddRamp(ArtOn(object, PIECE_ORDER), local);
            } else if (IsMoving(object)) {
                ShapeArt& art = ArtOn(object, PIECE_ORDER);
                if (obstacle) AddSpikeRow(art, local);
            } else {
                // The world matrix is applied once, here, so the ground line would not follow a
                // later movement; that is why moving objects take the branch above. The spikes use
                // the local points, since their picture hangs on the object itself.
                const gfx::Affine2 world = WorldMatrix(object);
                std::vector<Vec2> points;
                for (Vec2 p : local) {
                    const gfx::Point w = world.Apply({p.x, p.y});
                    points.push_back({w.x, w.y});
                }
                ground.AddLine(std::move(points), obstacle);
                if (obstacle) AddSpikeRow(ArtOn(object, PIECE_ORDER), local);
            }
            continue;
        }
        if (auto* polygon = dynamic_cast<PolygonCollider2D*>(collider)) {
            DecoratePolygon(object, Shifted(polygon->Points(), polygon->Offset()), collider->IsTrigger());
            continue;
        }
        if (auto* circle = dynamic_cast<CircleCollider2D*>(collider); circle && !collider->IsTrigger()) {
            DecorateCircle(object, *circle, theme);
        }
    }
    for (GameObject* child : object.Children()) Decorate(*child, ground, theme);
}

}  // namespace

TrackGround& DecorateLevel(GameObject& levelRoot, const RaceTheme& theme) {
    GameObject& groundObject = levelRoot.GetEngine().CreateObject("TrackGround");
    groundObject.SetParent(&levelRoot, false);
    // The ground must exist before the walk starts, because Decorate hands it lines as it meets
    // them.
    auto& ground = groundObject.AddComponent<TrackGround>();
    ground.SetTheme(theme);
    Decorate(levelRoot, ground, theme);
    return ground;
}

}  // namespace zk
