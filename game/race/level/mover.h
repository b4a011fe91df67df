#pragma once
// A moving platform: shuttles its kinematic body between where it stood when the level started and
// TargetPosition, easing out (fast start, slow arrival), from the race start for as long as the scene
// lives. Advances only in fixed steps, so every car meets it in the same phase at the same step.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zk {

class Rigidbody2D;

class Mover : public Component {
  public:
    Vec2 TargetPosition;    // far end of the path, world coordinates
    float Time = 1;         // seconds per leg; must be positive (the map loader refuses others)
    bool direction = true;  // true: from the start position to the target; false: the way back

    // Starts the shuttle; called by the race when its cars start.
    void StartMove() { _isStart = true; }
    bool IsStarted() const { return _isStart; }
    Vec2 StartPosition() const { return _startPos; }
    float TotalTime() const { return _totalTime; }

    void Start() override;
    void FixedUpdate() override;

  private:
    Rigidbody2D* _body = nullptr;
    bool _isStart = false;
    Vec2 _startPos;
    float _totalTime = 0;
};

}  // namespace zk
