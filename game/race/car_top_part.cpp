#include "game/race/car_top_part.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "game/race/car.h"
#include "game/race/level/level_tags.h"

namespace zk {

void CarTopPart::Awake() {
    if (_car == nullptr) _car = Owner().GetComponentInParent<Car>();
}

bool CarTopPart::IsUpsideDown(float rotationDegrees) {
    // Brought into 0..360 in one go rather than by repeated steps, so a huge angle cannot stall the step.
    float angle = std::fmod(rotationDegrees, 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle > 100.0f && angle < 250.0f;
}

void CarTopPart::OnTriggerStay2D(const Collider2D& other) {
    if (_car == nullptr || other.Tag() != TAG_UNTAGGED) return;
    if (IsUpsideDown(_car->RotationDegrees())) _car->ExplodeCar();
}

}  // namespace zk
