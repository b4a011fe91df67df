#pragma once
// Checks and orientation of the point lists that become Box2D shapes.
//
// Box2D 2.4 chain shapes collide on one side only: the right-hand side of their vertex order. A loop
// must therefore run counter-clockwise (its outside is then on the right) and an open ground line must
// run so that its solid side is on the left. Whoever builds a chain from designer data orients it with
// these functions first; a chain drawn the other way round lets bodies pass straight through.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace zk {

// The most points of one convex polygon shape (Box2D's b2_maxPolygonVertices).
inline constexpr std::size_t MAX_POLYGON_POINTS = 8;

// Which side of an open chain is solid. The other side is the one bodies collide with.
enum class SolidSide { Below, Above };

// Signed area (positive when counter-clockwise, y up).
float SignedArea(const std::vector<Vec2>& points);

// True when the closed polygon is strictly convex (no collinear or reflex corners), in either order.
bool IsConvex(const std::vector<Vec2>& points);

// True when two non-adjacent segments of the line (closed when `loop`) cross or touch.
bool SelfIntersects(const std::vector<Vec2>& points, bool loop);

// Reorders a closed loop to run counter-clockwise, so that it collides from outside.
void OrientLoop(std::vector<Vec2>& points);

// Reorders an open line so that bodies collide with it from the side opposite `solid`: for Below
// (ground) the line runs right to left overall, which puts its collision side (the right) up.
void OrientOpenChain(std::vector<Vec2>& points, SolidSide solid);

// Drops points closer than Box2D's weld distance to the previous kept point (and, for a loop, to the
// first point), which Box2D's chain builder refuses.
void WeldPoints(std::vector<Vec2>& points, bool loop);

// Empty when the points make a usable shape, otherwise why not. `what` is "polygon", "loop" or "chain":
// a polygon needs 3..MAX_POLYGON_POINTS points, convex, with area; a loop needs 3 or more points
// with area and no self-intersection; a chain needs 2 or more points and no self-intersection.
std::string ShapeProblem(const std::vector<Vec2>& points, const std::string& what);

}  // namespace zk
