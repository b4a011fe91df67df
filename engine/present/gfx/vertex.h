#pragma once
// Plain drawing types shared by every renderer backend. Coordinates are output pixels, origin at the
// top-left corner, y down (the renderer's own convention; UI and world code convert to it last).

#include <cstdint>

namespace zk::gfx {

// 8-bit straight-alpha colour as the backends consume it.
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Converts 0..1 channels (clamped) to 8 bits.
Rgba8 ToRgba8(float r, float g, float b, float a);

struct Point {
    float x = 0, y = 0;
};

// One vertex of a triangle list. Laid out like SDL_Vertex so the SDL backend passes arrays through.
struct Vertex {
    Point position;
    Rgba8 color;
    Point uv;  // 0..1 texture coordinates; ignored for untextured geometry
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const RectI&, const RectI&) = default;
};

}  // namespace zk::gfx
