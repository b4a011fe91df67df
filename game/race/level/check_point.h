#pragma once
// A checkpoint (on a trigger tagged "CheckPoint"): a car that passes it is put back at CarStartPos
// after an explosion.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;

class CheckPoint : public Component {
  public:
    // Respawn pose (position and rotation). Its child "Marker" is the editing marker picture.
    Ref<GameObject> CarStartPos;
    // A second editing marker.
    Ref<GameObject> DevImage;

    // Marks the checkpoint passed by the player's car; later calls change nothing.
    void Activate() {
        if (!_isActive) _isActive = true;
    }
    bool IsActive() const { return _isActive; }

    // Hides the editing markers for the race.
    void Start() override;

  private:
    bool _isActive = false;
};

}  // namespace zk
