#pragma once
// Finds the player's car stuck: held within STUCK_DISTANCE of one point for more than
// REQUIRED_STUCK_SECONDS while more than REQUIRED_STUCK_FORCE_COUNT pushes were applied (a little over
// 2 s of holding the button against a wall). The car subscribes its explosion to OnStuckDetected. On
// every car, armed only on the player's.
//
// The test runs in every fixed step and counts time in steps, not in frames of game time: whether and
// when a car explodes then follows from its run alone, so the run can be raced again from its record.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace zk {

class CarStuckDetector : public Component {
  public:
    static constexpr float REQUIRED_STUCK_SECONDS = 1.0f;
    static constexpr int REQUIRED_STUCK_FORCE_COUNT = 100;
    static constexpr float STUCK_DISTANCE = 0.1f;

    Event<> OnStuckDetected;

    void Activate();
    bool IsActivated() const { return _isActivated; }
    // One push of the car (every step in which it pushes).
    void ForceAdded() { ++_foceAddedCount; }
    int ForceAddedCount() const { return _foceAddedCount; }

    void FixedUpdate() override;

  private:
    void ResetReference(Vec2 position);

    Vec2 _lastPosition;
    int _steps = 0;        // fixed steps since the detector was made
    int _lastPosStep = 0;  // step at which the reference was taken
    bool _isActivated = false;
    int _foceAddedCount = 0;
};

}  // namespace zk
