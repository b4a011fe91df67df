/*
 * Rasterises shapes into a straight-alpha pixel buffer with soft edges. Curved shapes and strokes
 * describe themselves as a signed distance, which FillDistance samples at pixel centres and turns
 * into coverage. Polygons instead gather coverage row by row from sub-scanlines. Both routes end
 * in Blend, which checks the bounds, applies erase mode and composites one pixel, so shapes build
 * on each other in call order.
 */
#include "engine/present/gfx/vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace zk::gfx {

namespace {

constexpr int SUBSAMPLES = 5;  // sub-scanlines per pixel row for polygon coverage

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float SegmentDistance(Point p, Point a, Point b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    // Projects p onto the line and clamps to the segment, so points past an end measure to that
    // end, which rounds it. A zero-length segment uses t = 0 and measures to a. For p (5,3) and a
    // segment from (0,0) to (10,0), t is 0.5 and the distance 3.
    float t = lengthSquared > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared) : 0.0f;
    float cx = a.x + t * dx - p.x;
    float cy = a.y + t * dy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel. The buffer starts fully transparent and
// is sized from the clamped members, which must therefore be declared before _pixels.
VectorCanvas::VectorCanvas(int width, int height)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _pixels(static_cast<std::size_t>(_width) * _height * 4, 0) {}

Rgba8 VectorCanvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void VectorCanvas::Blend(int x, int y, Rgba8 color, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0.0f) {
        return;
    }
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    if (_erase) {
        // Erasing scales down alpha alone and leaves the colour bytes. The strength is coverage
        // times the colour's alpha, so an opaque colour at half coverage takes 255 to 128.
        float keep = 1.0f - std::min(coverage, 1.0f) * static_cast<float>(color.a) / 255.0f;
        p[3] = static_cast<std::uint8_t>(static_cast<float>(p[3]) * keep + 0.5f);
        return;
    }
    // Source-over on straight alpha: the colours are weighted by their alphas and divided by the
    // resulting alpha. White at half coverage over opaque black gives 255 × 0.5 / 1, rounded to
    // 128.
    float srcA = static_cast<float>(color.a) / 255.0f * std::min(coverage, 1.0f);
    float dstA = static_cast<float>(p[3]) / 255.0f;
    float outA = srcA + dstA * (1.0f - srcA);
    // A transparent colour over a transparent pixel would otherwise divide by zero below.
    if (outA <= 0.0f) {
        return;
    }
    auto channel = [&](std::uint8_t src, std::uint8_t dst) {
        float value = (static_cast<float>(src) * srcA + static_cast<float>(dst) * dstA * (1.0f - srcA)) / outA;
        return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    };
    p[0] = channel(color.r, p[0]);
    p[1] = channel(color.g, p[1]);
    p[2] = channel(color.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
}

template <typename Distance>
void VectorCanvas::FillDistance(RectF bounds, Rgba8 color, Distance distance) {
    // The box grows by a pixel on each side because the soft edge reaches half a pixel beyond the
    // shape. Clamping it to the canvas keeps shapes that lie partly outside from costing extra
    // work.
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
    int x1 = std::min(_width, static_cast<int>(std::ceil(bounds.x + bounds.w + 1)));
    int y1 = std::min(_height, static_cast<int>(std::ceil(bounds.y + bounds.h + 1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage falls from 1 to 0 across one pixel centred on the edge: a distance of -0.5
            // is full, 0 is half and 0.5 is none.
            Blend(x, y, color, Clamp01(0.5f - d));
        }
    }
}

void VectorCanvas::FillCircle(Point centre, float radius, Rgba8 color) {
    FillDistance({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color,
                 [&](float x, float y) { return std::hypot(x - centre.x, y - centre.y) - radius; });
}

void VectorCanvas::FillEllipse(Point centre, float radiusX, float radiusY, Rgba8 color) {
    if (radiusX <= 0 || radiusY <= 0) {
        return;
    }
    // Distance in the unit circle, scaled back to pixels by the shorter radius. This is exact for
    // circles and an estimate otherwise: with radii 20 and 10, one pixel past the long end
    // measures 0.5, so the edge fades more gently there.
    float scale = std::min(radiusX, radiusY);
    FillDistance({centre.x - radiusX, centre.y - radiusY, 2 * radiusX, 2 * radiusY}, color, [&](float x, float y) {
        float nx = (x - centre.x) / radiusX;
        float ny = (y - centre.y) / radiusY;
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * scale;
    });
}

void VectorCanvas::FillRing(Point centre, float radius, float thickness, Rgba8 color) {
    // Measures from the circle midway through the band. Radius 10 and thickness 4 give a middle of
    // 8, so the distance is -2 there and 0 at both 6 and 10.
    float middle = radius - thickness / 2;
    FillDistance({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, color, [&](float x, float y) {
        return std::fabs(std::hypot(x - centre.x, y - centre.y) - middle) - thickness / 2;
    });
}

void VectorCanvas::FillRoundedRect(RectF rect, float radius, Rgba8 color) {
    // A radius over half the shorter side would turn the inner box below inside out.
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    float cx = rect.x + rect.w / 2;
    float cy = rect.y + rect.h / 2;
    // Half sizes of the box left after taking the radius off each side; the shape is that box
    // grown by the radius. For 20 × 10 with radius 3 they are 7 and 2, and the middle of the right
    // edge gives qx = 3, qy = -2 and a distance of 0.
    float hx = rect.w / 2 - radius;
    float hy = rect.h / 2 - radius;
    FillDistance(rect, color, [&](float x, float y) {
        float qx = std::fabs(x - cx) - hx;
        float qy = std::fabs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

void VectorCanvas::StrokeLine(std::span<const Point> points, float width, Rgba8 color) {
    if (points.empty()) {
        return;
    }
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    float half = width / 2;
    FillDistance({minX - half, minY - half, maxX - minX + width, maxY - minY + width}, color, [&](float x, float y) {
        // Starting from the first point lets a single point draw a round dot. Taking the nearest
        // segment paints each pixel once, so a translucent stroke does not darken where segments
        // meet.
        float best = std::hypot(x - points[0].x, y - points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            best = std::min(best, SegmentDistance({x, y}, points[i - 1], points[i]));
        }
        return best - half;
    });
}

void VectorCanvas::FillPolygon(std::span<const Point> points, Rgba8 color) {
    if (points.size() < 3) {
        return;
    }
    float minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int y1 = std::min(_height, static_cast<int>(std::ceil(maxY)));
    // One spare entry, because a span clamped to the right border ends at index _width.
    std::vector<float> coverage(static_cast<std::size_t>(_width) + 1);
    struct Crossing {
        float x;
        int winding;
    };
    std::vector<Crossing> crossings;
    for (int y = y0; y < y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int s = 0; s < SUBSAMPLES; ++s) {
            float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / SUBSAMPLES;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                Point a = points[i];
                Point b = points[(i + 1) % points.size()];
                // Half-open in y, so a corner shared by two edges is counted once. Horizontal
                // edges never pass, which keeps the division below from being by zero.
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                    float t = (sy - a.y) / (b.y - a.y);
                    crossings.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
                }
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                // The winding number between this crossing and the next; zero means outside.
                // Overlapping parts still form single spans, so they are not counted twice.
                winding += crossings[i].winding;
                if (winding == 0) {
                    continue;
                }
                float xa = std::clamp(crossings[i].x, 0.0f, static_cast<float>(_width));
                float xb = std::clamp(crossings[i + 1].x, 0.0f, static_cast<float>(_width));
                if (xb <= xa) {
                    continue;
                }
                int ia = static_cast<int>(xa);
                int ib = static_cast<int>(xb);
                if (ia == ib) {
                    coverage[ia] += xb - xa;
                    continue;
                }
                // Partial pixels at both ends count by the width covered: a span from 2.25 to 4.5
                // adds 0.75 to pixel 2, 1 to pixel 3 and 0.5 to pixel 4.
                coverage[ia] += static_cast<float>(ia + 1) - xa;
                for (int x = ia + 1; x < ib; ++x) {
                    coverage[x] += 1.0f;
                }
                coverage[ib] += xb - static_cast<float>(ib);
            }
        }
        for (int x = 0; x < _width; ++x) {
            if (coverage[x] > 0) {
                // The sum over the sub-scanlines becomes an average, so a pixel fully covered on
                // all of them reaches 1.
                Blend(x, y, color, coverage[x] / SUBSAMPLES);
            }
        }
    }
}

}  // namespace zk::gfx
