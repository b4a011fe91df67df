#pragma once
// The car picture drawn in code: an outlined body with a stripe and lights, a cabin with windows shaped
// by the car's style, and wheels with rims. The same drawing serves the garage-style icon, the UI
// gallery and the race, where each car is drawn to its own proportions and colours. Cars face +x.

#include <string>

#include "engine/present/art/palette.h"
#include "engine/present/gfx/shape_cache.h"
#include "engine/present/gfx/vector_canvas.h"

namespace zk::art {

struct CarPaint {
    enum class Style { Buggy, Pickup, Coupe, Truck, Racer, Van, Jeep, Rocket };
    Style style = Style::Coupe;
    gfx::Rgba8 body = palette::RED;
    gfx::Rgba8 accent{255, 255, 255, 255};
    gfx::Rgba8 wheel{40, 42, 50, 255};
    // Proportions in car units, in the car's frame: y up, the origin on the axle line between the wheels.
    float bodyWidth = 1.5f;
    float bodyHeight = 0.45f;
    float bodyOffsetY = 0.15f;  // of the body's centre above the axles
    float wheelRadius = 0.28f;
    float wheelOffsetX = 0.52f;
    float cabinWidth = 0.9f;
};

// The picture's extent in car units (x, y: its lower-left corner; y up).
gfx::RectF CarExtent(const CarPaint& paint);
// Draws the car as large as it fits into `canvas`, centred.
void DrawCar(gfx::VectorCanvas& canvas, const CarPaint& paint);
// The car drawn once at `pixelsPerUnit` and kept; its texture spans CarExtent exactly.
gfx::TexturePtr CarTexture(gfx::ShapeCache& shapes, const CarPaint& paint, int pixelsPerUnit);

}  // namespace zk::art
