#include "game/race/autopilot.h"

#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/car.h"
#include "game/race/race_controller.h"

namespace zk {
namespace {

constexpr float PREDICTION_STEP = 0.04f;  // seconds per segment of the predicted flight
constexpr int PREDICTION_SEGMENTS = 100;  // up to 4 s ahead
// Turned this far or further past the landing angle, a car lands on its roof or its nose.
constexpr float OVERTURN_DEGREES = 100.0f;

}  // namespace

Autopilot::Landing Autopilot::PredictLanding() const {
    Landing landing;
    Rigidbody2D* body = _car->Body();
    PhysicsSystem& physics = PhysicsSystem::Of(GetEngine());
    const float gravity = -9.81f * Car::AIR_GRAVITY_SCALE;
    const float reach = _car->Model().wheelRadius + 0.05f;
    Vec2 p = body->Position();
    Vec2 v = body->Velocity();
    for (int i = 1; i <= PREDICTION_SEGMENTS; ++i) {
        Vec2 next = p + v * PREDICTION_STEP;
        v.y += gravity * PREDICTION_STEP;
        // The nearest solid level geometry (static or moving platforms; never cars or triggers).
        const std::optional<RaycastHit2D> ground =
            physics.Raycast(p, {next.x, next.y - reach}, RaycastFilter{.dynamicBodies = false});
        if (ground) {
            landing.seconds = static_cast<float>(i) * PREDICTION_STEP;
            // A wall ahead is no surface to land on; aim for a steep slope instead.
            landing.slopeDegrees = Clamp(std::atan2(-ground->normal.x, ground->normal.y) * RAD_TO_DEG, -60.0f, 60.0f);
            return landing;
        }
        p = next;
    }
    return landing;
}

bool Autopilot::WantsPress() {
    if (_car->TouchGroundCount() >= 1) {
        _wasInAir = false;
        return true;
    }
    Landing landing = PredictLanding();
    _airtime = landing.seconds;
    _slope = landing.slopeDegrees;
    if (landing.seconds < 0) return false;  // nothing below to land on: do not spin

    const float dt = GetEngine().GetTime().FixedDeltaTime();
    const float damping = _car->Body()->AngularDrag();
    const float inertia = _car->Body()->Inertia();
    const float alpha = inertia > 0 ? _car->Model().Torque / inertia * RAD_TO_DEG : 0.0f;  // deg/s²

    // Where the car's angle ends up at landing if the button is let go now, and how much more a
    // held button could add.
    float omega = _car->Body()->AngularVelocity();
    float freeTurn = 0;
    float heldTurn = 0;
    float heldOmega = 0;
    for (float t = 0; t < landing.seconds; t += dt) {
        omega /= 1.0f + dt * damping;
        freeTurn += omega * dt;
        heldOmega = (heldOmega + alpha * dt) / (1.0f + dt * damping);
        heldTurn += heldOmega * dt;
    }
    const float rotation = _car->RotationDegrees();
    if (!_wasInAir) {
        _wasInAir = true;
        _takeoffRotation = rotation;
        _flipsWanted = landing.seconds > FLIP_AIRTIME ? 1 : 0;
    }
    // Landing angles that are aligned with the slope: slope + 360 k. The car may turn (counter-clockwise
    // only) at most as far as the planned flips allow beyond its angle at take-off.
    const float freeLanding = rotation + freeTurn;
    const float highest = _takeoffRotation + 360.0f * static_cast<float>(_flipsWanted) + 180.0f;
    float target =
        landing.slopeDegrees + 360.0f * std::ceil((freeLanding - LANDING_TOLERANCE - landing.slopeDegrees) / 360.0f);
    // Let go rather than start a flip beyond the plan, unless the car already spins so far by itself (a
    // knock from a wall or a platform) that letting go lands it on its roof: then only more turn saves it.
    const bool wouldLandOnRoof = freeLanding - (target - 360.0f) >= OVERTURN_DEGREES;
    if (target > highest && !wouldLandOnRoof) target -= 360.0f;
    const float needed = target - freeLanding;
    if (needed <= LANDING_TOLERANCE) return false;  // aligned already, or past it and nothing better in reach
    return wouldLandOnRoof || needed <= heldTurn + LANDING_TOLERANCE;
}

void Autopilot::FixedUpdate() {
    if (!_car) {
        const RaceController* race = _race.Get();
        if (race == nullptr || race->Cars().empty()) return;
        _car = race->Cars()[0];
    }
    if (_car->Body() == nullptr || _car->Body()->Body() == nullptr) return;
    bool press = WantsPress();
    if (press && !_car->IsPressing()) _car->InputDown();
    if (!press && _car->IsPressing()) _car->InputUp();
}

}  // namespace zk
