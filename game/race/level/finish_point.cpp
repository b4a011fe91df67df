/*
 * Plays the finish sound once: the flag is set before the clip is requested, so later calls return
 * early.
 */
#include "game/race/level/finish_point.h"

#include "engine/core/game_object.h"
#include "game/race/level/level_effects.h"

namespace zk {

void FinishPoint::Activate() {
    if (_isActive) return;
    _isActive = true;
    LevelEffectsSystem::Of(GetEngine())
        .Effects()
        .PlayClipAtPoint(CheckpointAudioClip, Owner().GetTransform().Position(), 1.0f);
}

}  // namespace zk
