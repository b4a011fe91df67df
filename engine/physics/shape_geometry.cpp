/*
 * Judges and reorders point lists before they become polygon, loop or chain shapes. Most tests
 * rest on Cross, whose sign tells on which side of a line a point lies. ShapeProblem combines the
 * tests into one readable reason. WeldPoints belongs before it: an open line A, B, B, C would
 * otherwise be reported as crossing itself, because its first and third segments meet at B.
 */
#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <fmt/format.h>

namespace zk {

static_assert(MAX_POLYGON_POINTS == std::size_t(b2_maxPolygonVertices));

namespace {

// Smallest area we accept for a polygon or loop: smaller is a sliver a designer did not mean.
constexpr float MIN_AREA = 1e-4f;

// Twice the signed area of triangle o, a, b: positive when b lies left of the direction from o to
// a. For (0, 0), (1, 0), (0, 1) it is 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Only a bounding-box test, so q must already be known to lie on the line through p and r;
// SegmentsTouch calls it only when the cross product is zero.
bool OnSegment(Vec2 p, Vec2 q, Vec2 r) {
    return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y &&
           q.y <= std::max(p.y, r.y);
}

bool SegmentsTouch(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    float d1 = Cross(q1, q2, p1), d2 = Cross(q1, q2, p2), d3 = Cross(p1, p2, q1), d4 = Cross(p1, p2, q2);
    // A true crossing has each segment's ends on opposite sides of the other. For (0,0)-(2,2) and
    // (0,2)-(2,0) the values are -4, 4 and 4, -4. The zero cases below catch touching ends and
    // overlaps.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && OnSegment(q1, p1, q2)) return true;
    if (d2 == 0 && OnSegment(q1, p2, q2)) return true;
    if (d3 == 0 && OnSegment(p1, q1, p2)) return true;
    if (d4 == 0 && OnSegment(p1, q2, p2)) return true;
    return false;
}

}  // namespace

float SignedArea(const std::vector<Vec2>& points) {
    // Summed in double, as the products nearly cancel for small shapes far from the origin. A
    // counter-clockwise unit square sums to 2, giving 1.
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(twice * 0.5);
}

bool IsConvex(const std::vector<Vec2>& points) {
    std::size_t n = points.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float c = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        if (std::fabs(c) < 1e-7f) return false;  // collinear corner: Box2D would drop it, we say so
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    // Equal turns at each corner are not enough: a five-pointed star drawn in one stroke always
    // turns the same way, yet crosses itself.
    return !SelfIntersects(points, true);
}

bool SelfIntersects(const std::vector<Vec2>& points, bool loop) {
    std::size_t n = points.size();
    // The test for zero keeps the unsigned n - 1 from wrapping round to a huge count.
    std::size_t segments = loop ? n : (n == 0 ? 0 : n - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        for (std::size_t j = i + 1; j < segments; ++j) {
            // Neighbours share a point and would always count as touching; in a loop, so do the
            // first and last segments.
            bool adjacent = j == i + 1 || (loop && i == 0 && j == segments - 1);
            if (adjacent) continue;
            if (SegmentsTouch(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) return true;
        }
    }
    return false;
}

void OrientLoop(std::vector<Vec2>& points) {
    if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
}

void OrientOpenChain(std::vector<Vec2>& points, SolidSide solid) {
    if (points.size() < 2) return;
    float dx = points.back().x - points.front().x;
    bool runsRight = dx > 0;
    // Right-hand side of a line running right is below it: that is the colliding side for a ceiling.
    bool wantRunsRight = solid == SolidSide::Above;
    // Only the two ends decide. Ground from (0, 0) to (10, 0) runs right but should run left, so
    // it is reversed; ends with equal x give no direction and the order stays.
    if (dx != 0 && runsRight != wantRunsRight) std::reverse(points.begin(), points.end());
}

void WeldPoints(std::vector<Vec2>& points, bool loop) {
    const float weld = b2_linearSlop * 2;  // a little over Box2D's own limit
    std::vector<Vec2> kept;
    for (const Vec2& p : points) {
        // Distance is measured from the last kept point, not the last seen. With Box2D's default
        // slop of 0.005 the limit is 0.01, so of x = 0, 0.006, 0.012 only the middle one is
        // dropped.
        if (!kept.empty() && Vec2::Distance(kept.back(), p) < weld) continue;
        kept.push_back(p);
    }
    if (loop) {
        while (kept.size() > 1 && Vec2::Distance(kept.back(), kept.front()) < weld) kept.pop_back();
    }
    points = std::move(kept);
}

std::string ShapeProblem(const std::vector<Vec2>& points, const std::string& what) {
    // Must come first: comparisons with NaN are false, so a loop with such a point would pass the
    // area and crossing tests.
    for (const Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "has a point that is not a finite number";
    }
    if (what == "polygon") {
        if (points.size() < 3) return fmt::format("has {} distinct points; a polygon needs 3", points.size());
        if (points.size() > MAX_POLYGON_POINTS) {
            return fmt::format("has {} points; a convex piece may have at most {}", points.size(), MAX_POLYGON_POINTS);
        }
        // Tested before convexity, so that points on one line get this clearer reason instead of
        // "is not convex".
        if (std::fabs(SignedArea(points)) < MIN_AREA) return "has no area (its points are on one line)";
        if (!IsConvex(points)) return "is not convex";
        return {};
    }
    if (what == "loop") {
        if (points.size() < 3) return fmt::format("has {} distinct points; a closed outline needs 3", points.size());
        if (std::fabs(SignedArea(points)) < MIN_AREA) return "has no area (its points are on one line)";
        if (SelfIntersects(points, true)) return "crosses itself";
        return {};
    }
    // Any `what` other than "polygon" or "loop" is judged as an open line.
    if (points.size() < 2) return fmt::format("has {} distinct points; a line needs 2", points.size());
    if (SelfIntersects(points, false)) return "crosses itself";
    return {};
}

}  // namespace zk
