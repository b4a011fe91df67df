#pragma once
// 2D affine transform (scale, rotation, translation) used to map local drawing coordinates to pixels.

#include <cmath>

#include "engine/present/gfx/vertex.h"

namespace zk::gfx {

struct Affine2 {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise in a y-up frame, by `degrees`.
    static Affine2 Rotate(float degrees) {
        float radians = degrees * 3.14159265358979f / 180.0f;
        float cosine = std::cos(radians);
        float sine = std::sin(radians);
        return {cosine, sine, -sine, cosine, 0, 0};
    }

    Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point ApplyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // this ∘ other: applies `other` first.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // The average linear scale (square root of the area factor).
    float UniformScale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    bool IsAxisAligned() const { return b == 0 && c == 0; }

    // Inverse; a degenerate transform (zero scale) inverts to the identity.
    Affine2 Inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) {
            return {};
        }
        float inv = 1.0f / det;
        Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

}  // namespace zk::gfx
