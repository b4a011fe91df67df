#pragma once
// A rotating platform: turns its kinematic body at RotateSpeed from the race start, forever (Limit 0)
// or sweeping out and back between 0 and Limit degrees of turn. Fixed steps only, like Mover.

#include "engine/core/component.h"

namespace zk {

class Rigidbody2D;

class Rotater : public Component {
  public:
    float RotateSpeed = 1;  // degrees per second, counter-clockwise positive
    int Limit = 0;          // degrees; 0 turns forever
    int direction = 1;      // current sweep direction, +1 or -1

    // Starts the turning; called by the race when its cars start.
    void StartRotate() { _isStart = true; }
    bool IsStarted() const { return _isStart; }
    float RotateSum() const { return _rotateSum; }

    void Start() override;
    void FixedUpdate() override;

  private:
    Rigidbody2D* _body = nullptr;
    bool _isStart = false;
    float _rotateSum = 0;
};

}  // namespace zk
