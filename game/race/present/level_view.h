#pragma once
// Draws a level from its colliders: ground lines filled down to below the track, solid pieces (also
// the moving and turning ones, which carry their picture along), and the visible triggers — finish,
// accelerator pads, checkpoints. Tutorial zones stay invisible.

namespace zk {

class GameObject;

// Adds the pictures to the level's objects; call once after the level is built.
void DecorateLevel(GameObject& levelRoot);

}  // namespace zk
