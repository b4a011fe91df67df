/*
 * Hands a set emitter to the shared level effects system; an empty reference plays nothing.
 */
#include "game/race/level/trigger_particle.h"

#include "engine/core/game_object.h"
#include "game/race/level/level_effects.h"

namespace zk {

void TriggerParticle::Play(const Ref<GameObject>& emitter) {
    if (emitter) LevelEffectsSystem::Of(GetEngine()).Effects().PlayEmitter(*emitter);
}

}  // namespace zk
