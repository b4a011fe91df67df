#pragma once
// Component that places the ears: every frame the sound system's listener moves to this object's world
// position (put it on the camera). With several, the last to update wins; with none, the listener stays
// at the origin.

#include "engine/core/component.h"

namespace zk {

class AudioListener : public Component {
  public:
    void LateUpdate() override;
};

}  // namespace zk
