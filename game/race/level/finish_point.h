#pragma once
// The finish (on the trigger tagged "Finish"): the first time the player's car crosses it, the
// checkpoint sound plays once at the finish.

#include <string>

#include "engine/core/component.h"

namespace zk {

class FinishPoint : public Component {
  public:
    std::string CheckpointAudioClip = "checkpoint";  // clip name in the game's audio folder

    // First call only: marks it and plays the clip at full volume at the finish's position.
    void Activate();
    bool IsActive() const { return _isActive; }

  private:
    bool _isActive = false;
};

}  // namespace zk
