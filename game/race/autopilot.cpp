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
constexpr int COAST_BURST_STEPS = 20;

float Uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

}  // namespace

AutopilotHandicap AutopilotHandicap::OfLevel(int level, std::uint32_t seed) {
    // Rows: reaction steps, coast share, flip chance, aim error; each level a clear step slower.
    struct Row {
        int reaction;
        float coast, flips, aim;
    };
    static constexpr Row ROWS[WORST + 1] = {
        {0, 0.0f, 1.0f, 0.0f},   {3, 0.06f, 0.7f, 12.0f},  {6, 0.14f, 0.4f, 24.0f},
        {9, 0.24f, 0.2f, 36.0f}, {12, 0.34f, 0.0f, 48.0f},
    };
    const Row& row = ROWS[Clamp(level, 0, WORST)];
    return {row.reaction, row.coast, row.flips, row.aim, seed};
}

void Autopilot::SetHandicap(const AutopilotHandicap& handicap) {
    _handicap = handicap;
    _random.seed(handicap.seed);
    _delayed.clear();
    _coastStepsLeft = 0;
    _aimError = 0;
}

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
        const bool tries = _handicap.flipChance >= 1 || Uniform(_random, 0, 1) < _handicap.flipChance;
        _flipsWanted = landing.seconds > FLIP_AIRTIME && tries ? 1 : 0;
        _aimError = _handicap.aimErrorDegrees > 0
                        ? Uniform(_random, -_handicap.aimErrorDegrees, _handicap.aimErrorDegrees)
                        : 0.0f;
    }
    // Landing angles that are aligned with the slope: slope + 360 k. The car may turn (counter-clockwise
    // only) at most as far as the planned flips allow beyond its angle at take-off.
    const float freeLanding = rotation + freeTurn;
    landing.slopeDegrees += _aimError;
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

bool Autopilot::Handicapped(bool press) {
    if (_handicap.None()) return press;
    if (_car->TouchGroundCount() >= 1 && _handicap.coastShare > 0) {
        if (_coastStepsLeft == 0 && Uniform(_random, 0, 1) < _handicap.coastShare / COAST_BURST_STEPS)
            _coastStepsLeft = COAST_BURST_STEPS;
        if (_coastStepsLeft > 0) {
            --_coastStepsLeft;
            press = false;
        }
    }
    _delayed.push_back(press);
    if (static_cast<int>(_delayed.size()) <= _handicap.reactionSteps) return _car->IsPressing();
    const bool due = _delayed.front();
    _delayed.pop_front();
    return due;
}

void Autopilot::FixedUpdate() {
    if (!_car) {
        const RaceController* race = _race.Get();
        if (race == nullptr || race->Cars().empty()) return;
        _car = race->Cars()[0];
    }
    if (_car->Body() == nullptr || _car->Body()->Body() == nullptr) return;
    bool press = Handicapped(WantsPress());
    if (press && !_car->IsPressing()) _car->InputDown();
    if (!press && _car->IsPressing()) _car->InputUp();
}

}  // namespace zk
