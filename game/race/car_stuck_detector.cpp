/*
 * Compares the car's position each frame with a reference point, time and push count that are
 * always replaced together. Leaving the point's surroundings starts a new measurement, and so does
 * a detection.
 */
#include "game/race/car_stuck_detector.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace zk {
namespace {
Vec2 PositionOf(const Component& component) {
    Vec3 p = component.Owner().GetTransform().Position();
    return {p.x, p.y};
}
}  // namespace

void CarStuckDetector::Activate() {
    _isActivated = true;
    ResetReference(PositionOf(*this), GetEngine().GetTime().GameTime());
}

void CarStuckDetector::Update() {
    if (!_isActivated) return;
    Vec2 position = PositionOf(*this);
    double now = GetEngine().GetTime().GameTime();
    // Measured from the reference point, not from the last frame, so slow creeping adds up and
    // counts as movement once it reaches STUCK_DISTANCE.
    if ((position - _lastPosition).Length() < STUCK_DISTANCE) {
        if (now - _lastPosTime > REQUIRED_STUCK_SECONDS && _foceAddedCount > REQUIRED_STUCK_FORCE_COUNT) {
            log::Info("Stuck");
            // Without this reset the event would fire again on the next update while the car stays
            // put.
            ResetReference(position, now);
            OnStuckDetected.Invoke();
        }
    } else {
        ResetReference(position, now);
    }
}

void CarStuckDetector::ResetReference(Vec2 position, double now) {
    _lastPosition = position;
    _lastPosTime = now;
    _foceAddedCount = 0;
}

}  // namespace zk
