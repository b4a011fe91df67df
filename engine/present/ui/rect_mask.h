#pragma once
// Clips what its object's children draw (and where they catch touches) to its rectangle, like a
// scroll view's viewport. The clip is the rectangle's on-screen bounding box.

#include "engine/core/component.h"

namespace zk {

class RectMask : public Component {};

}  // namespace zk
