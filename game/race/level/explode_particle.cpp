/*
 * Notes the game time at start and destroys its owner once LIFETIME_SECONDS have been exceeded.
 */
#include "game/race/level/explode_particle.h"

#include "engine/core/engine.h"

namespace zk {

void ExplodeParticle::Start() {
    _initTime = GetEngine().GetTime().GameTime();
}

void ExplodeParticle::Update() {
    if (GetEngine().GetTime().GameTime() - _initTime > LIFETIME_SECONDS) GetEngine().Destroy(Owner());
}

}  // namespace zk
