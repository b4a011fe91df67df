#pragma once
// A small CPU rasteriser with anti-aliased edges, for art drawn in code (icons, coins, crowns, discs).
// Pixels are straight-alpha RGBA, rows top first, y down. Shapes are composited source-over.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/present/gfx/vertex.h"

namespace zk::gfx {

class VectorCanvas {
  public:
    VectorCanvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    Rgba8 PixelAt(int x, int y) const;

    // While on, shapes cut holes (remove coverage) instead of painting: for doors, gear holes, keyholes.
    void SetErase(bool erase) { _erase = erase; }

    // A polygon with the non-zero rule (self-overlaps fill once); points in pixels.
    void FillPolygon(std::span<const Point> points, Rgba8 color);
    void FillCircle(Point centre, float radius, Rgba8 color);
    void FillEllipse(Point centre, float radiusX, float radiusY, Rgba8 color);
    // A ring whose outer edge is at `radius`, `thickness` wide.
    void FillRing(Point centre, float radius, float thickness, Rgba8 color);
    void FillRoundedRect(RectF rect, float radius, Rgba8 color);
    // A stroked polyline of `width`, with round joins and ends.
    void StrokeLine(std::span<const Point> points, float width, Rgba8 color);

  private:
    // Blends `color` at `coverage` (0..1) into pixel (x, y).
    void Blend(int x, int y, Rgba8 color, float coverage);
    // Shapes given by a signed distance (negative inside) sampled at pixel centres in `bounds`.
    template <typename Distance>
    void FillDistance(RectF bounds, Rgba8 color, Distance distance);

    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    bool _erase = false;
};

}  // namespace zk::gfx
