#pragma once
// Five effect emitters that effect timelines placed in the level start one by one.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;

class TriggerParticle : public Component {
  public:
    Ref<GameObject> ParticleSystem1, ParticleSystem2, ParticleSystem3, ParticleSystem4, ParticleSystem5;

    void TriggerParticleSystem1() { Play(ParticleSystem1); }
    void TriggerParticleSystem2() { Play(ParticleSystem2); }
    void TriggerParticleSystem3() { Play(ParticleSystem3); }
    void TriggerParticleSystem4() { Play(ParticleSystem4); }
    void TriggerParticleSystem5() { Play(ParticleSystem5); }

  private:
    void Play(const Ref<GameObject>& emitter);
};

}  // namespace zk
