#pragma once
// The level record, on the root object of a level template. No behaviour of its own beyond starting
// its listed moving parts.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;
class Mover;
class Rotater;

class Level : public Component {
  public:
    int Id = 0;       // level number: the number in the template's name (0 for the tutorial)
    int Version = 1;  // sent with match results
    // Only these are started; a moving part not listed never moves.
    std::vector<Ref<Rotater>> RotaterList;
    std::vector<Ref<Mover>> MoverList;
    Ref<GameObject> FinishLine;        // where the finish line is (minimap)
    Ref<GameObject> CarStartPosition;  // where the race creates its cars, upright

    // Starts every listed rotater, then every listed mover, in list order: what the race does in
    // the frame its cars start.
    void StartMovingParts();
};

}  // namespace zk
