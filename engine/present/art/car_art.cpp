/*
 * Measures a car in car units, fits that rectangle to a canvas and paints the car as flat shapes
 * from back to front. DrawCar gets its extent from CarExtent and builds a Map from it, which turns
 * car coordinates into pixels and flips y. CabinOf and BodyTop feed both the measuring and the
 * drawing, so the two agree on the roof's height. CarTexture sizes a bitmap from the same extent
 * and hands DrawCar to the shape cache. A shape that reaches further out in DrawCar needs a
 * matching change in CarExtent.
 */
#include "engine/present/art/car_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace zk::art {
namespace {

using gfx::Point;
using gfx::Rgba8;
using Style = CarPaint::Style;

// Thickness of the dark edge round the body and the cabin. CarExtent adds the same amount on its
// four sides, so a thicker edge still gets its margin.
constexpr float OUTLINE = 0.035f;  // car units
constexpr Rgba8 GLASS{200, 232, 255, 255};
constexpr Rgba8 RIM{190, 196, 210, 255};

// Where the cabin sits on the body (fractions of the body's width from its centre) and how tall it is
// (of the body's height), per style.
struct Cabin {
    // Negative fractions lie towards the rear, as cars face +x. Equal base and top fractions give
    // an upright edge, like the Van's back at -0.46.
    float baseBack, baseFront, topBack, topFront, height;
};

// Coupe leaves the switch for the last return, which also catches a value outside the enum.
// Without a default label, a compiler can warn when a new style has no case.
Cabin CabinOf(Style style) {
    switch (style) {
        case Style::Racer:
            return {-0.28f, 0.2f, -0.16f, 0.0f, 0.6f};
        case Style::Buggy:
            return {-0.25f, 0.18f, -0.2f, 0.02f, 0.9f};
        case Style::Pickup:
            return {-0.05f, 0.3f, 0.0f, 0.17f, 0.85f};
        case Style::Truck:
            return {0.0f, 0.34f, 0.03f, 0.26f, 1.0f};
        case Style::Van:
            return {-0.46f, 0.3f, -0.46f, 0.16f, 1.0f};
        case Style::Jeep:
            return {-0.3f, 0.22f, -0.3f, 0.12f, 0.85f};
        case Style::Rocket:
            return {-0.15f, 0.2f, -0.08f, 0.1f, 0.6f};
        case Style::Coupe:
            break;
    }
    return {-0.3f, 0.22f, -0.2f, 0.06f, 0.75f};
}

float BodyTop(const CarPaint& p) {
    return p.bodyOffsetY + p.bodyHeight / 2;
}

// Car units (y up) to canvas pixels (y down), fitting `extent` into the canvas.
class Map {
  public:
    // Taking the smaller ratio makes the extent fit both ways, and the spare pixels are split
    // evenly. A 200 by 100 canvas and an extent of 1.67 by 1.0625 give about 119.8 and 94.1, so
    // 94.1 wins and some 21.4 pixels stay free on the left and right. Both sides of the extent
    // must be above zero, since they divide.
    Map(const gfx::VectorCanvas& canvas, gfx::RectF extent) : _extent(extent) {
        _scale =
            std::min(static_cast<float>(canvas.Width()) / extent.w, static_cast<float>(canvas.Height()) / extent.h);
        _ox = (static_cast<float>(canvas.Width()) - extent.w * _scale) / 2;
        _oy = (static_cast<float>(canvas.Height()) - extent.h * _scale) / 2;
    }
    Point P(float x, float y) const {
        // Measuring y down from the extent's top edge does the flip.
        return {_ox + (x - _extent.x) * _scale, _oy + (_extent.y + _extent.h - y) * _scale};
    }
    float S(float v) const { return v * _scale; }
    // An upright box from (x0, y0) to (x1, y1), car units.
    gfx::RectF Box(float x0, float y0, float x1, float y1) const {
        // After the flip the pixel rectangle starts at its upper-left corner, which is (x0, y1) in
        // car units. Callers pass x0 <= x1 and y0 <= y1, or the size would turn negative.
        const Point a = P(x0, y1);
        return {a.x, a.y, S(x1 - x0), S(y1 - y0)};
    }

  private:
    gfx::RectF _extent;
    float _scale, _ox, _oy;
};

void Polygon(gfx::VectorCanvas& canvas, const Map& map, std::initializer_list<Point> unit, Rgba8 color) {
    std::vector<Point> points;
    for (Point p : unit) points.push_back(map.P(p.x, p.y));
    canvas.FillPolygon(points, color);
}

}  // namespace

// With the default paint the wheels reach further than the body, to -0.80 and 0.80; the roof is at
// 0.375 + 0.45 * 0.75 = 0.7125 and the tyres end at -0.28. With the margin that gives x -0.835, y
// -0.315, width 1.67 and height 1.0625.
gfx::RectF CarExtent(const CarPaint& p) {
    const Cabin cabin = CabinOf(p.style);
    float left = std::min(-p.bodyWidth / 2, -p.wheelOffsetX - p.wheelRadius);
    if (p.style == Style::Jeep) left = std::min(left, -p.bodyWidth / 2 - p.wheelRadius * 0.55f);
    if (p.style == Style::Racer) left = std::min(left, -p.bodyWidth * 0.54f);
    if (p.style == Style::Rocket) left = std::min(left, -p.bodyWidth / 2 - 0.14f);
    const float right = std::max(p.bodyWidth / 2 + 0.03f, p.wheelOffsetX + p.wheelRadius);
    float top = BodyTop(p) + p.bodyHeight * cabin.height;
    // The Rocket's fin rises 0.85 of the body's height, above its cabin at 0.6, so the roof alone
    // would set the top too low.
    if (p.style == Style::Rocket) top = std::max(top, BodyTop(p) + p.bodyHeight * 0.85f);
    const float bottom = std::min(-p.wheelRadius, p.bodyOffsetY - p.bodyHeight / 2);
    return {left - OUTLINE, bottom - OUTLINE, right - left + 2 * OUTLINE, top - bottom + 2 * OUTLINE};
}

// Later shapes cover earlier ones, so the order of the calls is part of the picture. Sizes mix
// fractions of the body, which follow its proportions, with fixed car units, which do not.
void DrawCar(gfx::VectorCanvas& canvas, const CarPaint& p) {
    const Map map(canvas, CarExtent(p));
    const float w = p.bodyWidth, h = p.bodyHeight, top = BodyTop(p), low = p.bodyOffsetY - h / 2;
    const Rgba8 ink = palette::Shade(p.body, 0.45f), shade = palette::Shade(p.body, 0.78f);
    const Cabin c = CabinOf(p.style);
    const float cabinTop = top + h * c.height;
    const float x0 = w * c.baseBack, x1 = w * c.baseFront, x2 = w * c.topBack, x3 = w * c.topFront;

    // Things behind the body first: the spare wheel, the fin, the spoiler.
    if (p.style == Style::Jeep) {
        const Point spare = map.P(-w / 2 - p.wheelRadius * 0.15f, p.bodyOffsetY + h * 0.1f);
        canvas.FillCircle(spare, map.S(p.wheelRadius * 0.7f), p.wheel);
        canvas.FillCircle(spare, map.S(p.wheelRadius * 0.3f), RIM);
    }
    if (p.style == Style::Rocket) {
        Polygon(canvas, map, {{-w / 2, top - 0.02f}, {-w / 2 - 0.08f, top + h * 0.85f}, {-w * 0.22f, top - 0.02f}},
                ink);
        Polygon(canvas, map, {{-w / 2 + 0.04f, top}, {-w / 2 - 0.02f, top + h * 0.72f}, {-w * 0.26f, top}}, p.accent);
        canvas.FillRoundedRect(
            map.Box(-w / 2 - 0.14f, p.bodyOffsetY - h * 0.2f, -w / 2 + 0.02f, p.bodyOffsetY + h * 0.2f), map.S(0.03f),
            palette::Shade(RIM, 0.7f));
    }
    if (p.style == Style::Racer) {
        canvas.FillRoundedRect(map.Box(-w * 0.47f, top - 0.02f, -w * 0.43f, top + h * 0.34f), map.S(0.01f), ink);
        canvas.FillRoundedRect(map.Box(-w * 0.54f, top + h * 0.28f, -w * 0.34f, top + h * 0.42f), map.S(0.03f),
                               p.accent);
    }

    // The cabin: an outline, the roof and its windows split by a pillar.
    Polygon(canvas, map,
            {{x0 - OUTLINE, top - 0.02f},
             {x1 + OUTLINE, top - 0.02f},
             {x3 + OUTLINE, cabinTop + OUTLINE},
             {x2 - OUTLINE, cabinTop + OUTLINE}},
            ink);
    Polygon(canvas, map, {{x0, top - 0.02f}, {x1, top - 0.02f}, {x3, cabinTop}, {x2, cabinTop}}, p.body);
    // The window frame is 0.05 wide, but a cabin lower than 0.2 gets a quarter of its height
    // instead, so a flat roof still leaves room for glass.
    const float inset = std::min(0.05f, (cabinTop - top) * 0.25f);
    const float glassTop = cabinTop - inset, glassLow = top + 0.01f;
    auto along = [&](float back, float front, float y) {
        // x of the cabin's back and front edges at height y (their slopes run from base to top).
        const float t = (y - (top - 0.02f)) / (cabinTop - (top - 0.02f));
        return std::pair{back + (x2 - x0) * t, front + (x3 - x1) * t};
    };
    const auto [lowBack, lowFront] = along(x0, x1, glassLow);
    const auto [highBack, highFront] = along(x0, x1, glassTop);
    // The pillar is placed from the glass's lower edge and stays upright, 0.05 wide, while the
    // outer window edges lean with the cabin.
    const float pillar = (lowBack + lowFront) / 2 + 0.02f, half = 0.025f;
    Polygon(canvas, map,
            {{lowBack + inset, glassLow},
             {pillar - half, glassLow},
             {pillar - half, glassTop},
             {highBack + inset, glassTop}},
            GLASS);
    Polygon(canvas, map,
            {{pillar + half, glassLow},
             {lowFront - inset, glassLow},
             {highFront - inset, glassTop},
             {pillar + half, glassTop}},
            GLASS);
    if (p.style == Style::Pickup || p.style == Style::Truck) {
        // The wall of the load bed runs from the tail to the cabin's base. The body painted next
        // hides its lower part.
        canvas.FillRoundedRect(map.Box(-w / 2, top - 0.02f, x0, top + h * 0.18f), map.S(0.03f), ink);
    }

    // The body: an outline, the face, a darker skirt, the stripe and the lights.
    const float radius = h * 0.35f;
    // Painted after the cabin, this edge reaches OUTLINE above the body's top and so hides the
    // seam where the cabin sinks 0.02 into the body.
    canvas.FillRoundedRect(map.Box(-w / 2 - OUTLINE, low - OUTLINE, w / 2 + OUTLINE, top + OUTLINE),
                           map.S(radius + OUTLINE), ink);
    canvas.FillRoundedRect(map.Box(-w / 2, low, w / 2, top), map.S(radius), p.body);
    canvas.FillRoundedRect(map.Box(-w / 2, low, w / 2, low + h * 0.32f), map.S(radius * 0.8f), shade);
    canvas.FillRoundedRect(map.Box(-w * 0.42f, p.bodyOffsetY - h * 0.04f, w * 0.4f, p.bodyOffsetY + h * 0.14f),
                           map.S(h * 0.05f), p.accent);
    canvas.FillEllipse(map.P(w / 2 - 0.05f, top - h * 0.3f), map.S(0.06f), map.S(0.045f), palette::GOLD_LIGHT);
    canvas.FillRoundedRect(map.Box(-w / 2, top - h * 0.42f, -w / 2 + 0.05f, top - h * 0.2f), map.S(0.015f),
                           Rgba8{255, 80, 70, 255});
    // A faint gloss: at alpha 70 of 255 the paint below still shows through.
    canvas.FillEllipse(map.P(-w * 0.1f, top - h * 0.16f), map.S(w * 0.28f), map.S(h * 0.06f), Rgba8{255, 255, 255, 70});

    // Wheels: tyre, rim, hub.
    for (float side : {-1.0f, 1.0f}) {
        // Wheels sit at y = 0 because the origin is on the axle line. The discs go from largest to
        // smallest, each leaving a ring of the one before.
        const Point centre = map.P(side * p.wheelOffsetX, 0);
        canvas.FillCircle(centre, map.S(p.wheelRadius + OUTLINE * 0.5f), palette::Shade(p.wheel, 0.6f));
        canvas.FillCircle(centre, map.S(p.wheelRadius), p.wheel);
        canvas.FillCircle(centre, map.S(p.wheelRadius * 0.5f), RIM);
        canvas.FillCircle(centre, map.S(p.wheelRadius * 0.18f), palette::Shade(RIM, 0.6f));
    }
}

gfx::TexturePtr CarTexture(gfx::ShapeCache& shapes, const CarPaint& paint, int pixelsPerUnit) {
    const gfx::RectF extent = CarExtent(paint);
    // Rounding up avoids losing part of a pixel, and the floor of 4 keeps a tiny scale from giving
    // an empty bitmap. The default car at 50 pixels per unit spans 83.5 by 53.125 and gets 84 by
    // 54.
    const int width = std::max(4, static_cast<int>(std::ceil(extent.w * static_cast<float>(pixelsPerUnit))));
    const int height = std::max(4, static_cast<int>(std::ceil(extent.h * static_cast<float>(pixelsPerUnit))));
    auto hex = [](Rgba8 c) { return (c.r << 16) | (c.g << 8) | c.b; };
    // The key must name whatever changes the picture, so a new CarPaint field that DrawCar reads
    // belongs here too. Width and height stand in for pixelsPerUnit. Floats print in their
    // shortest exact form, so slightly different proportions get different keys.
    const std::string key =
        fmt::format("car:{}:{:06x}:{:06x}:{:06x}:{}:{}:{}:{}:{}:{}:{}:{}", static_cast<int>(paint.style),
                    hex(paint.body), hex(paint.accent), hex(paint.wheel), paint.bodyWidth, paint.bodyHeight,
                    paint.bodyOffsetY, paint.wheelRadius, paint.wheelOffsetX, paint.cabinWidth, width, height);
    return shapes.SharedArt(key, width, height, [&paint](gfx::VectorCanvas& canvas) { DrawCar(canvas, paint); });
}

}  // namespace zk::art
