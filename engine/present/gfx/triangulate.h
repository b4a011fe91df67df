#pragma once
// Ear-clipping triangulation of a simple polygon (either winding, no holes).

#include <span>
#include <vector>

#include "engine/present/gfx/vertex.h"

namespace zk::gfx {

// Indices into `polygon`, three per triangle. Degenerate or self-crossing input yields what it can
// (possibly nothing) and never loops forever.
std::vector<int> Triangulate(std::span<const Point> polygon);

}  // namespace zk::gfx
