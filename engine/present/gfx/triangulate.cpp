/*
 * Cuts a simple polygon into triangles by repeatedly removing a corner whose triangle holds no
 * other corner. The signed area is taken first, so that the convexity test works for either
 * winding. Each pass then scans the remaining indices for such an ear, emits it and starts again,
 * until three corners are left as the last triangle.
 */
#include "engine/present/gfx/triangulate.h"

#include <numeric>

namespace zk::gfx {

namespace {

// Twice the signed area of the triangle o, a, b. The sign tells which way the path turns at a, and
// zero means the points are in line.
float Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Point p, Point a, Point b, Point c) {
    float d1 = Cross(a, b, p);
    float d2 = Cross(b, c, p);
    float d3 = Cross(c, a, p);
    // A point is outside only when the signs are mixed. Zeros count for neither side, so points on
    // an edge are inside, whatever the winding.
    bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

std::vector<int> Triangulate(std::span<const Point> polygon) {
    std::vector<int> result;
    int n = static_cast<int>(polygon.size());
    if (n < 3) {
        return result;
    }
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // Multiplying by this makes convex corners positive. The square (0,0), (4,0), (4,4), (0,4)
    // sums to 32, giving 1; listed backwards it gives -1.
    float orientation = area >= 0 ? 1.0f : -1.0f;
    std::vector<int> remaining(n);
    std::iota(remaining.begin(), remaining.end(), 0);
    int guard = 0;
    // Every pass takes out exactly one corner, clipped or dropped, so n - 3 passes are enough.
    while (remaining.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        int count = static_cast<int>(remaining.size());
        for (int i = 0; i < count; ++i) {
            int prev = remaining[(i + count - 1) % count];
            int curr = remaining[i];
            int next = remaining[(i + 1) % count];
            Point a = polygon[prev], b = polygon[curr], c = polygon[next];
            if (Cross(a, b, c) * orientation <= 0) {
                continue;  // reflex or flat corner: not an ear
            }
            bool contains = false;
            for (int other : remaining) {
                if (other != prev && other != curr && other != next && InTriangle(polygon[other], a, b, c)) {
                    contains = true;
                    break;
                }
            }
            if (contains) {
                continue;
            }
            // For the square above, corner 0 is the first ear: this emits 3, 0, 1 and leaves 1, 2,
            // 3 for the last triangle.
            result.insert(result.end(), {prev, curr, next});
            remaining.erase(remaining.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Flat corners only (collinear points) or bad input: drop one corner and go on.
            remaining.erase(remaining.begin());
        }
    }
    if (remaining.size() == 3) {
        result.insert(result.end(), {remaining[0], remaining[1], remaining[2]});
    }
    return result;
}

}  // namespace zk::gfx
