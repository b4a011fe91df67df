/*
 * Compares the car's position in each armed fixed step with a reference point and raises
 * OnStuckDetected when it has stayed near for too long under enough pushes. Arming, moving away
 * and a detection each take a new reference.
 */
#include "game/race/car_stuck_detector.h"

#include "common/ghost_record.h"
#include "engine/core/game_object.h"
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
    ResetReference(PositionOf(*this));
}

void CarStuckDetector::FixedUpdate() {
    ++_steps;
    if (!_isActivated) return;
    Vec2 position = PositionOf(*this);
    if ((position - _lastPosition).Length() < STUCK_DISTANCE) {
        const double held = static_cast<double>(_steps - _lastPosStep) / STEPS_PER_SECOND;
        if (held > REQUIRED_STUCK_SECONDS && _foceAddedCount > REQUIRED_STUCK_FORCE_COUNT) {
            log::Info("Stuck");
            // Reset before the event goes out, so a further detection needs the full time and push
            // count again.
            ResetReference(position);
            OnStuckDetected.Invoke();
        }
    } else {
        ResetReference(position);
    }
}

void CarStuckDetector::ResetReference(Vec2 position) {
    _lastPosition = position;
    _lastPosStep = _steps;
    _foceAddedCount = 0;
}

}  // namespace zk
