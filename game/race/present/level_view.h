#pragma once
// Draws a level from its colliders, as recognisable things: the ground lines in the arena's theme
// (TrackGround), pit floors lined with spikes, spike cones, explosive crates and barrels for the other
// obstacles, wooden ramps and planks for solid pieces and platforms (the moving and turning ones carry
// their picture along), boost arrows on accelerator pads, a checkered arch at the finish and a flag at
// each checkpoint. Tutorial zones stay invisible. Pictures only: no collider or body is touched.

#include "game/race/present/race_theme.h"

namespace zk {

class GameObject;
class TrackGround;

// Adds the pictures to the level's objects; call once after the level is built. Returns the ground's
// picture (a new child of the level).
TrackGround& DecorateLevel(GameObject& levelRoot, const RaceTheme& theme);

}  // namespace zk
