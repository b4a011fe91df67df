/*
 * Walks both lists and starts each part, skipping empty references so that the remaining parts
 * still start.
 */
#include "game/race/level/level.h"

#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"

namespace zk {

void Level::StartMovingParts() {
    for (const Ref<Rotater>& rotater : RotaterList) {
        if (rotater) rotater->StartRotate();
    }
    for (const Ref<Mover>& mover : MoverList) {
        if (mover) mover->StartMove();
    }
}

}  // namespace zk
