/*
 * Draws icons and arena badges from simple shapes laid out in a unit square, and turns them into
 * cached textures. Pen maps that square onto the canvas and forwards each shape to it; DrawIcon
 * and DrawArenaBadge pick the shapes, while the car icon goes to DrawCar instead. Shapes paint
 * over one another in call order, and holes are cut by switching the canvas to erase mode, a state
 * that lasts until it is switched back. The texture functions build a key from what is drawn and
 * its size, then pass the drawing to the ShapeCache.
 */
#include "engine/present/art/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/present/art/car_art.h"
#include "engine/present/art/palette.h"

namespace zk::art {

namespace {

using gfx::Point;
using gfx::Rgba8;

constexpr Rgba8 WHITE{255, 255, 255, 255};
constexpr float TAU = 6.28318530718f;

// Indexed by the enum's value, so the order must match Icon exactly. A surplus name fails to
// compile, but a missing one would leave an empty entry at the end. Names must also differ from
// each other, as IconTexture uses them in its cache keys.
constexpr std::array<std::string_view, ICON_COUNT> NAMES = {
    "coin",    "crown", "trophy",   "star",   "gift", "gem",   "car",   "home",
    "garage",  "store", "settings", "close",  "play", "check", "lock",  "leaderboard",
    "friends", "video", "boost",    "finger", "back", "plus",  "sound", "muted"};

// Draws in a unit square mapped onto the canvas (centred in its shorter side).
class Pen {
  public:
    // Coordinates run from 0 to 1 with y down, as on the canvas, so no flip is needed. On a 200 by
    // 100 canvas the square is 100 pixels wide and starts at x = 50.
    explicit Pen(gfx::VectorCanvas& canvas) : _canvas(canvas) {
        _size = static_cast<float>(std::min(canvas.Width(), canvas.Height()));
        _ox = (static_cast<float>(canvas.Width()) - _size) / 2;
        _oy = (static_cast<float>(canvas.Height()) - _size) / 2;
    }
    Point P(float x, float y) const { return {_ox + x * _size, _oy + y * _size}; }
    float S(float v) const { return v * _size; }

    void Polygon(std::initializer_list<Point> unit, Rgba8 color) {
        std::vector<Point> points;
        for (Point p : unit) {
            points.push_back(P(p.x, p.y));
        }
        _canvas.FillPolygon(points, color);
    }
    // Takes points computed at run time, still in unit coordinates. Mapping them before the call
    // would apply the scale and offset twice.
    void Polygon(const std::vector<Point>& unit, Rgba8 color) {
        std::vector<Point> points;
        for (Point p : unit) {
            points.push_back(P(p.x, p.y));
        }
        _canvas.FillPolygon(points, color);
    }
    void Circle(float x, float y, float r, Rgba8 color) { _canvas.FillCircle(P(x, y), S(r), color); }
    void Ellipse(float x, float y, float rx, float ry, Rgba8 color) {
        _canvas.FillEllipse(P(x, y), S(rx), S(ry), color);
    }
    void Ring(float x, float y, float r, float t, Rgba8 color) { _canvas.FillRing(P(x, y), S(r), S(t), color); }
    void Rounded(float x, float y, float w, float h, float r, Rgba8 color) {
        _canvas.FillRoundedRect({P(x, y).x, P(x, y).y, S(w), S(h)}, S(r), color);
    }
    // The width is in unit lengths too, so strokes keep their weight relative to the icon at any
    // size.
    void Line(std::initializer_list<Point> unit, float width, Rgba8 color) {
        std::vector<Point> points;
        for (Point p : unit) {
            points.push_back(P(p.x, p.y));
        }
        _canvas.StrokeLine(points, S(width), color);
    }
    // Arc of a circle from angle a0 to a1 (radians, y down: positive angles turn clockwise on screen).
    void Arc(float x, float y, float r, float a0, float a1, float width, Rgba8 color) {
        std::vector<Point> points;
        // 25 points make 24 straight pieces, with both end angles included. From TAU / 2 to TAU
        // the path runs from the left over the top to the right, which gives the handles of the
        // bag and the lock.
        for (int i = 0; i <= 24; ++i) {
            float a = a0 + (a1 - a0) * static_cast<float>(i) / 24.0f;
            points.push_back(P(x + r * std::cos(a), y + r * std::sin(a)));
        }
        _canvas.StrokeLine(points, S(width), color);
    }
    void Star(float x, float y, float outer, float inner, Rgba8 color) {
        std::vector<Point> points;
        for (int i = 0; i < 10; ++i) {
            // Starting a quarter turn back puts the first tip straight up. Even steps use the
            // outer radius and odd ones the inner, giving five tips.
            float a = -TAU / 4 + TAU * static_cast<float>(i) / 10.0f;
            float r = i % 2 == 0 ? outer : inner;
            points.push_back({x + r * std::cos(a), y + r * std::sin(a)});
        }
        Polygon(points, color);
    }
    // The mode belongs to the canvas, not to this object, so it outlives the Pen. Pair each true
    // with a false, or the shapes that follow would cut holes instead of painting.
    void Erase(bool erase) { _canvas.SetErase(erase); }

  private:
    gfx::VectorCanvas& _canvas;
    float _size;
    float _ox;
    float _oy;
};

void DrawCoin(Pen& pen) {
    pen.Circle(0.5f, 0.5f, 0.48f, palette::GOLD_DARK);
    // The face sits 0.03 higher than the rim's centre, so the dark rim shows 0.09 at the bottom
    // and 0.03 at the top and reads as thickness.
    pen.Circle(0.5f, 0.47f, 0.42f, palette::GOLD);
    pen.Ring(0.5f, 0.47f, 0.33f, 0.035f, palette::Shade(palette::GOLD_DARK, 1.05f));
    pen.Star(0.5f, 0.48f, 0.19f, 0.085f, palette::GOLD_DARK);
    pen.Ellipse(0.33f, 0.3f, 0.08f, 0.05f, {255, 255, 255, 130});
}

void DrawCrown(Pen& pen) {
    pen.Polygon(
        {{0.12f, 0.8f}, {0.88f, 0.8f}, {0.92f, 0.3f}, {0.7f, 0.52f}, {0.5f, 0.2f}, {0.3f, 0.52f}, {0.08f, 0.3f}},
        palette::GOLD);
    // A lighter left half gives the crown a lit side. The band painted next covers the lower edge
    // of both shapes at y = 0.8.
    pen.Polygon({{0.5f, 0.2f}, {0.3f, 0.52f}, {0.12f, 0.8f}, {0.5f, 0.8f}}, palette::GOLD_LIGHT);
    pen.Rounded(0.1f, 0.7f, 0.8f, 0.16f, 0.04f, palette::GOLD_DARK);
    pen.Circle(0.08f, 0.28f, 0.065f, palette::GOLD);
    pen.Circle(0.5f, 0.17f, 0.065f, palette::GOLD);
    pen.Circle(0.92f, 0.28f, 0.065f, palette::GOLD);
    pen.Circle(0.3f, 0.78f, 0.04f, palette::RED);
    pen.Circle(0.5f, 0.78f, 0.045f, palette::BLUE);
    pen.Circle(0.7f, 0.78f, 0.04f, palette::RED);
}

void DrawTrophy(Pen& pen) {
    // The handles come before the cup, which then hides their inner parts.
    pen.Ring(0.22f, 0.32f, 0.13f, 0.055f, palette::GOLD_DARK);
    pen.Ring(0.78f, 0.32f, 0.13f, 0.055f, palette::GOLD_DARK);
    std::vector<Point> cup{{0.76f, 0.1f}};
    // Sweeps half a circle with y down: from (0.76, 0.3) through the lowest point (0.5, 0.56) to
    // (0.24, 0.3). The points added before and after the loop raise the two sides to the rim at y
    // = 0.1.
    for (int i = 0; i <= 20; ++i) {
        float a = TAU / 2 * static_cast<float>(i) / 20.0f;
        cup.push_back({0.5f + 0.26f * std::cos(a), 0.3f + 0.26f * std::sin(a)});
    }
    cup.push_back({0.24f, 0.1f});
    pen.Polygon(cup, palette::GOLD);
    pen.Rounded(0.43f, 0.52f, 0.14f, 0.2f, 0.02f, palette::GOLD_DARK);
    pen.Rounded(0.3f, 0.68f, 0.4f, 0.09f, 0.03f, palette::GOLD);
    pen.Rounded(0.22f, 0.77f, 0.56f, 0.13f, 0.04f, palette::GOLD_DARK);
    pen.Star(0.5f, 0.3f, 0.11f, 0.05f, palette::GOLD_LIGHT);
    pen.Ellipse(0.34f, 0.24f, 0.035f, 0.09f, {255, 255, 255, 120});
}

void DrawStar(Pen& pen) {
    // The centre lies below the middle because a five-pointed star reaches less far down than up.
    // With radius 0.5 the top tip is at 0.04 and the lower tips are at about 0.94.
    pen.Star(0.5f, 0.54f, 0.5f, 0.23f, palette::GOLD_DARK);
    pen.Star(0.5f, 0.54f, 0.42f, 0.19f, palette::GOLD);
    pen.Ellipse(0.4f, 0.42f, 0.05f, 0.08f, {255, 255, 255, 120});
}

void DrawGift(Pen& pen) {
    pen.Ellipse(0.37f, 0.22f, 0.13f, 0.09f, palette::GOLD_DARK);
    pen.Ellipse(0.63f, 0.22f, 0.13f, 0.09f, palette::GOLD_DARK);
    pen.Rounded(0.14f, 0.44f, 0.72f, 0.48f, 0.05f, palette::Shade(palette::RED, 0.85f));
    pen.Rounded(0.08f, 0.3f, 0.84f, 0.17f, 0.05f, palette::RED);
    // The ribbon follows the box and lid so that it crosses both, from the lid's top at 0.3 to the
    // box's bottom at 0.92.
    pen.Rounded(0.44f, 0.3f, 0.12f, 0.62f, 0.0f, palette::GOLD);
    pen.Circle(0.5f, 0.26f, 0.07f, palette::GOLD);
}

void DrawGem(Pen& pen) {
    pen.Polygon({{0.28f, 0.16f}, {0.72f, 0.16f}, {0.92f, 0.4f}, {0.5f, 0.9f}, {0.08f, 0.4f}}, palette::BLUE);
    // The facets overlay the full outline from the first polygon: a brighter band above y = 0.4,
    // then a middle wedge down to the point.
    pen.Polygon({{0.28f, 0.16f}, {0.72f, 0.16f}, {0.92f, 0.4f}, {0.08f, 0.4f}}, palette::Shade(palette::BLUE, 1.35f));
    pen.Polygon({{0.36f, 0.4f}, {0.64f, 0.4f}, {0.5f, 0.9f}}, palette::Shade(palette::BLUE, 1.18f));
}

// The garage glyph: a car's outline with its windows and wheels cut out.
void DrawCarGlyph(Pen& pen) {
    pen.Polygon({{0.24f, 0.46f}, {0.34f, 0.22f}, {0.66f, 0.22f}, {0.8f, 0.46f}}, WHITE);
    pen.Rounded(0.04f, 0.42f, 0.92f, 0.28f, 0.1f, WHITE);
    // The cabin and the body merge into one white shape first, since a hole cut earlier would be
    // painted over. The windows end at 0.43, just inside the body's top at 0.42.
    pen.Erase(true);
    pen.Polygon({{0.31f, 0.43f}, {0.38f, 0.28f}, {0.49f, 0.28f}, {0.49f, 0.43f}}, WHITE);
    pen.Polygon({{0.53f, 0.43f}, {0.53f, 0.28f}, {0.63f, 0.28f}, {0.72f, 0.43f}}, WHITE);
    pen.Circle(0.27f, 0.72f, 0.18f, WHITE);
    pen.Circle(0.75f, 0.72f, 0.18f, WHITE);
    pen.Erase(false);
    // Refilling a disc of 0.13 inside a hole of 0.18 leaves a clear ring 0.05 wide, which
    // separates the white wheel from the white body.
    pen.Circle(0.27f, 0.72f, 0.13f, WHITE);
    pen.Circle(0.75f, 0.72f, 0.13f, WHITE);
}

void DrawGear(Pen& pen) {
    for (int i = 0; i < 8; ++i) {
        float a = TAU * static_cast<float>(i) / 8.0f;
        float c = std::cos(a);
        float s = std::sin(a);
        float half = 0.075f;
        // Turns tooth coordinates, outwards from the centre and sideways, into unit coordinates at
        // angle a. For i = 2 the angle is a quarter turn, so at(0.46, 0) is (0.5, 0.96), straight
        // down.
        auto at = [&](float along, float across) {
            return Point{0.5f + c * along - s * across, 0.5f + s * along + c * across};
        };
        // A tooth starts at 0.25, inside the disc of 0.33 painted after the loop, so no gap shows
        // at its root. It narrows to 80% of its width at the tip.
        pen.Polygon({at(0.25f, -half), at(0.46f, -half * 0.8f), at(0.46f, half * 0.8f), at(0.25f, half)}, WHITE);
    }
    pen.Circle(0.5f, 0.5f, 0.33f, WHITE);
    pen.Erase(true);
    pen.Circle(0.5f, 0.5f, 0.13f, WHITE);
    pen.Erase(false);
}

}  // namespace

// The value is used as an index without a range check, so it must be one of the declared icons.
std::string_view IconName(Icon icon) {
    return NAMES[static_cast<std::size_t>(icon)];
}

// Compares names exactly, including case, and gives nullopt for an unknown one, so callers must
// handle a missing icon.
std::optional<Icon> IconFromName(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<Icon>(i);
        }
    }
    return std::nullopt;
}

// A new icon needs a case here as well as a name in NAMES; a value with no case draws nothing.
// Glyphs with holes leave erase mode before they end.
void DrawIcon(gfx::VectorCanvas& canvas, Icon icon) {
    Pen pen(canvas);
    switch (icon) {
        case Icon::Coin:
            DrawCoin(pen);
            break;
        case Icon::Crown:
            DrawCrown(pen);
            break;
        case Icon::Trophy:
            DrawTrophy(pen);
            break;
        case Icon::Star:
            DrawStar(pen);
            break;
        case Icon::Gift:
            DrawGift(pen);
            break;
        case Icon::Gem:
            DrawGem(pen);
            break;
        case Icon::Car:
            // Uses the canvas directly, because DrawCar does its own fitting. The default car is
            // wider than tall, so on a square canvas it fills the width and about 64% of the
            // height.
            DrawCar(canvas, CarPaint{});
            break;
        case Icon::Garage:
            DrawCarGlyph(pen);
            break;
        case Icon::Home:
            pen.Polygon({{0.5f, 0.08f},
                         {0.94f, 0.48f},
                         {0.82f, 0.48f},
                         {0.82f, 0.9f},
                         {0.18f, 0.9f},
                         {0.18f, 0.48f},
                         {0.06f, 0.48f}},
                        WHITE);
            pen.Erase(true);
            // The door ends at y = 0.9, level with the walls, so the cut opens through the house's
            // lower edge.
            pen.Rounded(0.41f, 0.6f, 0.18f, 0.3f, 0.04f, WHITE);
            pen.Erase(false);
            break;
        case Icon::Store:
            pen.Arc(0.5f, 0.36f, 0.17f, TAU / 2, TAU, 0.075f, WHITE);
            pen.Rounded(0.16f, 0.34f, 0.68f, 0.56f, 0.09f, WHITE);
            pen.Erase(true);
            pen.Circle(0.36f, 0.46f, 0.04f, WHITE);
            pen.Circle(0.64f, 0.46f, 0.04f, WHITE);
            pen.Erase(false);
            break;
        case Icon::Settings:
            DrawGear(pen);
            break;
        case Icon::Close:
            pen.Line({{0.22f, 0.22f}, {0.78f, 0.78f}}, 0.15f, WHITE);
            pen.Line({{0.78f, 0.22f}, {0.22f, 0.78f}}, 0.15f, WHITE);
            break;
        case Icon::Play:
            // Repeating the first point carries the stroke along the third edge as well. Half of
            // its 0.1 width lies outside the triangle, so the filled shape grows by 0.05 on each
            // side.
            pen.Line({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}, {0.3f, 0.18f}}, 0.1f, WHITE);
            pen.Polygon({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}, WHITE);
            break;
        case Icon::Check:
            pen.Line({{0.16f, 0.52f}, {0.4f, 0.76f}, {0.86f, 0.26f}}, 0.15f, WHITE);
            break;
        case Icon::Lock:
            pen.Arc(0.5f, 0.42f, 0.19f, TAU / 2, TAU, 0.09f, WHITE);
            // Straight legs carry the arc's ends from 0.42 down to 0.5, past the lock body's top
            // at 0.46, so the shackle joins it without a gap.
            pen.Line({{0.31f, 0.42f}, {0.31f, 0.5f}}, 0.09f, WHITE);
            pen.Line({{0.69f, 0.42f}, {0.69f, 0.5f}}, 0.09f, WHITE);
            pen.Rounded(0.18f, 0.46f, 0.64f, 0.46f, 0.08f, WHITE);
            pen.Erase(true);
            pen.Circle(0.5f, 0.63f, 0.065f, WHITE);
            pen.Rounded(0.47f, 0.63f, 0.06f, 0.16f, 0.02f, WHITE);
            pen.Erase(false);
            break;
        case Icon::Leaderboard:
            pen.Rounded(0.08f, 0.5f, 0.25f, 0.4f, 0.04f, WHITE);
            pen.Rounded(0.375f, 0.16f, 0.25f, 0.74f, 0.04f, WHITE);
            pen.Rounded(0.67f, 0.36f, 0.25f, 0.54f, 0.04f, WHITE);
            break;
        case Icon::Friends:
            // The figure behind comes first and at alpha 170, so the solid one in front covers it
            // and stands out even though both are white.
            pen.Ellipse(0.69f, 0.84f, 0.21f, 0.27f, {255, 255, 255, 170});
            pen.Circle(0.68f, 0.34f, 0.12f, {255, 255, 255, 170});
            pen.Ellipse(0.36f, 0.86f, 0.26f, 0.3f, WHITE);
            pen.Circle(0.36f, 0.3f, 0.15f, WHITE);
            pen.Erase(true);
            // The shoulders are ellipses that would run down to 1.11 and 1.16; erasing the strip
            // from 0.9 to 1.0 gives them a flat base.
            pen.Rounded(0.0f, 0.9f, 1.0f, 0.1f, 0.0f, WHITE);
            pen.Erase(false);
            break;
        case Icon::Video:
            pen.Rounded(0.06f, 0.26f, 0.6f, 0.48f, 0.09f, WHITE);
            pen.Polygon({{0.64f, 0.5f}, {0.94f, 0.28f}, {0.94f, 0.72f}}, WHITE);
            break;
        case Icon::Boost:
            pen.Polygon({{0.6f, 0.04f}, {0.18f, 0.56f}, {0.46f, 0.56f}, {0.36f, 0.96f}, {0.82f, 0.4f}, {0.54f, 0.4f}},
                        WHITE);
            break;
        case Icon::Finger:
            pen.Rounded(0.38f, 0.06f, 0.17f, 0.56f, 0.085f, WHITE);
            pen.Rounded(0.26f, 0.42f, 0.5f, 0.48f, 0.16f, WHITE);
            pen.Ellipse(0.26f, 0.56f, 0.09f, 0.15f, WHITE);
            break;
        case Icon::Back:
            pen.Line({{0.64f, 0.18f}, {0.32f, 0.5f}, {0.64f, 0.82f}}, 0.15f, WHITE);
            break;
        case Icon::Plus:
            pen.Line({{0.5f, 0.18f}, {0.5f, 0.82f}}, 0.16f, WHITE);
            pen.Line({{0.18f, 0.5f}, {0.82f, 0.5f}}, 0.16f, WHITE);
            break;
        case Icon::Sound:
        case Icon::Muted:
            // A speaker, with sound waves or crossed out.
            pen.Rounded(0.1f, 0.36f, 0.2f, 0.28f, 0.04f, WHITE);
            pen.Polygon({{0.22f, 0.36f}, {0.5f, 0.14f}, {0.5f, 0.86f}, {0.22f, 0.64f}}, WHITE);
            if (icon == Icon::Sound) {
                // The waves share one centre and span an eighth of a turn above and below the x
                // axis, so they open to the right, away from the speaker.
                pen.Arc(0.52f, 0.5f, 0.16f, -TAU / 8, TAU / 8, 0.08f, WHITE);
                pen.Arc(0.52f, 0.5f, 0.32f, -TAU / 8, TAU / 8, 0.08f, WHITE);
            } else {
                pen.Line({{0.62f, 0.34f}, {0.9f, 0.66f}}, 0.1f, WHITE);
                pen.Line({{0.9f, 0.34f}, {0.62f, 0.66f}}, 0.1f, WHITE);
            }
            break;
    }
}

void DrawArenaBadge(gfx::VectorCanvas& canvas, int arena) {
    Pen pen(canvas);
    // Keeps the remainders below from going negative: arena 0 would otherwise give -1 % 13 = -1
    // and read before the start of the table.
    arena = std::max(arena, 1);
    // A colour per arena around the hue wheel, warm first; deeper and richer as the arenas climb.
    static constexpr Rgba8 COLOURS[] = {
        {176, 118, 72, 255},  {168, 178, 196, 255}, {240, 184, 48, 255},  {72, 190, 120, 255}, {64, 156, 232, 255},
        {146, 98, 224, 255},  {228, 76, 96, 255},   {246, 132, 52, 255},  {40, 196, 200, 255}, {220, 80, 190, 255},
        {120, 132, 150, 255}, {250, 226, 110, 255}, {110, 230, 255, 255},
    };
    // The 13 must equal the number of colours. Emblem and pips repeat after 15 arenas and colours
    // after 13, so the combination stays distinct for the first 195: arena 14 has arena 1's
    // colour, but a laurel with two pips instead of a cup with one.
    const Rgba8 colour = COLOURS[(arena - 1) % 13];
    const Rgba8 dark = palette::Shade(colour, 0.62f);
    const Rgba8 light = palette::Shade(colour, 1.3f);
    const std::vector<Point> shield{{0.5f, 0.04f}, {0.9f, 0.16f},  {0.86f, 0.58f},
                                    {0.5f, 0.96f}, {0.14f, 0.58f}, {0.1f, 0.16f}};
    // Three layers: the dark shield, a slightly smaller one that leaves a dark border, and a light
    // band across its top.
    pen.Polygon(shield, dark);
    pen.Polygon({{0.5f, 0.1f}, {0.83f, 0.2f}, {0.8f, 0.56f}, {0.5f, 0.88f}, {0.2f, 0.56f}, {0.17f, 0.2f}}, colour);
    pen.Polygon({{0.5f, 0.1f}, {0.83f, 0.2f}, {0.81f, 0.36f}, {0.19f, 0.36f}, {0.17f, 0.2f}}, light);
    // The tier's emblem, white, in the middle.
    const int tier = ((arena - 1) / 3) % 5;
    switch (tier) {
        case 0:  // a cup
            pen.Polygon({{0.34f, 0.3f}, {0.66f, 0.3f}, {0.62f, 0.5f}, {0.38f, 0.5f}}, WHITE);
            pen.Rounded(0.46f, 0.5f, 0.08f, 0.1f, 0.01f, WHITE);
            pen.Rounded(0.38f, 0.6f, 0.24f, 0.06f, 0.02f, WHITE);
            break;
        case 1:
            pen.Star(0.5f, 0.47f, 0.2f, 0.09f, WHITE);
            break;
        case 2:  // a crown
            pen.Polygon({{0.3f, 0.58f},
                         {0.3f, 0.34f},
                         {0.4f, 0.46f},
                         {0.5f, 0.3f},
                         {0.6f, 0.46f},
                         {0.7f, 0.34f},
                         {0.7f, 0.58f}},
                        WHITE);
            break;
        case 3:  // a gem
            pen.Polygon({{0.38f, 0.32f}, {0.62f, 0.32f}, {0.72f, 0.44f}, {0.5f, 0.66f}, {0.28f, 0.44f}}, WHITE);
            break;
        default:  // a laurel round a star
            for (int side = -1; side <= 1; side += 2) {
                for (int leaf = 0; leaf < 4; ++leaf) {
                    // Angles are in radians round (0.5, 0.58), and side mirrors x. The leaves
                    // climb from about (0.68, 0.48) on the right, and its mirror image on the
                    // left, to nearly meet at the centre line at y = 0.38.
                    const float a = 0.5f + 0.35f * static_cast<float>(leaf);
                    pen.Ellipse(0.5f + static_cast<float>(side) * 0.2f * std::cos(a), 0.5f - 0.2f * std::sin(a) + 0.08f,
                                0.04f, 0.06f, WHITE);
                }
            }
            pen.Star(0.5f, 0.46f, 0.12f, 0.05f, WHITE);
            break;
    }
    // One to three pips under the emblem: the arena's place within its tier.
    const int pips = (arena - 1) % 3 + 1;
    for (int i = 0; i < pips; ++i) {
        // Centres the row on 0.5 for any count. Two pips land at 0.445 and 0.555, three at 0.39,
        // 0.5 and 0.61; halving as a float keeps the half step that an even count needs.
        const float x = 0.5f + (static_cast<float>(i) - static_cast<float>(pips - 1) / 2) * 0.11f;
        pen.Circle(x, 0.76f, 0.04f, WHITE);
    }
}

const gfx::Texture* ArenaBadgeTexture(gfx::ShapeCache& shapes, int arena, int pixels) {
    // Clamping before the key is built lets requests beyond the limits share one entry: 2000 and
    // 1024 both end in ":1024". It also bounds the bitmap's size.
    pixels = std::clamp(pixels, 4, 1024);
    std::string key = "arena:" + std::to_string(arena) + ":" + std::to_string(pixels);
    return shapes.Art(key, pixels, pixels, [arena](gfx::VectorCanvas& canvas) { DrawArenaBadge(canvas, arena); });
}

const gfx::Texture* IconTexture(gfx::ShapeCache& shapes, Icon icon, int pixels) {
    pixels = std::clamp(pixels, 4, 1024);
    // The "icon:" prefix keeps these keys apart from the "arena:" and "car:" ones when they share
    // a cache. The size is part of the key, so each pixel size is drawn separately rather than
    // scaled.
    std::string key = "icon:" + std::string(IconName(icon)) + ":" + std::to_string(pixels);
    return shapes.Art(key, pixels, pixels, [icon](gfx::VectorCanvas& canvas) { DrawIcon(canvas, icon); });
}

}  // namespace zk::art
