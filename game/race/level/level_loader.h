#pragma once
// Turns level maps into level templates: "Levels/Level1" … "Levels/Level8" from level1.tmj …
// level8.tmj and "Levels/TutorialLevel" from tutorial.tmj, in assets/levels/.
//
// Maps are read and checked once, when the templates are registered; instantiating builds the objects
// from the checked data (no file access during a race).

#include <filesystem>
#include <string>
#include <vector>

#include "game/race/level/level_map.h"

namespace zk {

class Engine;
class GameObject;

inline constexpr int LEVEL_COUNT = 8;
inline constexpr const char* TUTORIAL_LEVEL_TEMPLATE = "Levels/TutorialLevel";

// "Levels/Level<n>".
std::string LevelTemplateName(int levelNumber);

// The shipped maps: assets/levels of the source tree, or $ZIPKART_ASSETS/levels when that is set.
std::filesystem::path DefaultLevelsDir();

// Builds the object tree of one level: a root "Level" with the Level component and one child per map
// piece (colliders, tags, movers, rotaters, checkpoints, finish, effects), plus "CarStartPosition" and
// "FinishLine". Also makes cars on LAYER_CAR pass through each other.
GameObject& BuildLevel(Engine& engine, const LevelMap& map);

// Reads the nine maps and registers their templates. A map that fails is not registered; its message
// (file and object named) is logged and added to `errors`. Returns true when all nine were registered.
bool RegisterLevelTemplates(Engine& engine, const std::filesystem::path& levelsDir = DefaultLevelsDir(),
                            std::vector<std::string>* errors = nullptr);

}  // namespace zk
