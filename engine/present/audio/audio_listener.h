#pragma once
// Component that places the ears: every frame the sound system's listener moves to this object's world
// position (put it on the camera). With several, the last to update wins; with none, the listener stays
// at the origin.

#include "engine/core/component.h"

namespace zk {

class Engine;

class AudioListener : public Component {
  public:
    void LateUpdate() override;

    // The global listener volume (the sound system's master volume), 0..1, default 1: what the
    // settings' mute switch sets to 0 and back to 1.
    static void SetVolume(Engine& engine, float volume);
    static float Volume(Engine& engine);
};

}  // namespace zk
