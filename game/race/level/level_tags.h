#pragma once
// Tags that track pieces carry and cars react to, and the collision layers of a race.

#include <string_view>

namespace zk {

inline constexpr std::string_view TAG_UNTAGGED = "Untagged";             // ordinary ground: solid
inline constexpr std::string_view TAG_OBSTACLE = "Obstacle";             // solid; a car touching it explodes
inline constexpr std::string_view TAG_FINISH = "Finish";                 // trigger: the finish line
inline constexpr std::string_view TAG_CHECKPOINT = "CheckPoint";         // trigger: sets the car's respawn pose
inline constexpr std::string_view TAG_ACCELERATOR = "Accelerator";       // trigger: a push along the car's forward axis
inline constexpr std::string_view TAG_TUTORIAL_PART1 = "TutorialPart1";  // triggers: tutorial zones, in order
inline constexpr std::string_view TAG_TUTORIAL_PART2 = "TutorialPart2";
inline constexpr std::string_view TAG_TUTORIAL_PART3 = "TutorialPart3";

// Collision layers. Cars are on their own layer, which does not collide with itself: ghosts pass
// through each other and through the player's car.
inline constexpr int LAYER_DEFAULT = 0;
inline constexpr int LAYER_CAR = 8;

}  // namespace zk
