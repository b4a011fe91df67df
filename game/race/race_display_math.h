#pragma once
// The formulas behind the race's displays (camera distance, car markers, minimap, boost bar), kept apart
// from the components that draw them so that they can be checked without a window.

#include <algorithm>

#include "common/ghost_record.h"

namespace zk {

// Camera z the race camera settles at for a car moving at `speed` (units per second): the faster the
// car, the further back the camera (looking along +z from negative z).
inline float CameraDistanceForSpeed(float speed) {
    return -10.8f - 0.52f * speed;
}

// Opacity of a ghost's marker at `distance` from the player's car: invisible within 1 unit, fully
// visible beyond 2, linear in between.
inline float GhostMarkerAlpha(float distance) {
    if (distance > 2.0f) return 1.0f;
    if (distance < 1.0f) return 0.0f;
    return distance - 1.0f;
}

// Horizontal shift that centres a marker of flag and name over its car, from the name's rendered width.
inline float MarkerCentringShift(float renderedNameWidth) {
    return (renderedNameWidth - 62.66f) / 200.0f;
}

// Anchored x of a minimap pointer for a car at `carX`: progress from the start to the finish along the
// minimap's inner length, with a 4-unit margin. A car past the finish stays at the right end; there is
// no clamp on the left (a car behind the start shows left of the margin).
inline float MinimapPointerX(float carX, float startX, float finishX, float miniMapLength) {
    const float road = finishX - startX;
    if (road == 0.0f) return 4.0f;
    return (std::min(carX, finishX) - startX) / road * miniMapLength + 4.0f;
}

// Fill of the boost bar: stored boost steps against the car's capacity in steps (seconds x STEPS_PER_SECOND).
inline float BoostBarFraction(int boostFrame, float boostStorageSeconds) {
    const float capacity = boostStorageSeconds * static_cast<float>(STEPS_PER_SECOND);
    if (capacity <= 0.0f) return 0.0f;
    return static_cast<float>(boostFrame) / capacity;
}

}  // namespace zk
