/*
 * Switches off the editing markers at start; a checkpoint lacking either one is accepted.
 */
#include "game/race/level/check_point.h"

#include "engine/core/game_object.h"

namespace zk {

void CheckPoint::Start() {
    if (CarStartPos) {
        if (GameObject* marker = CarStartPos->FindChild("Marker")) marker->SetActive(false);
    }
    if (DevImage) DevImage->SetActive(false);
}

}  // namespace zk
