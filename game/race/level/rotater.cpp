#include "game/race/level/rotater.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"

namespace zk {

void Rotater::Start() {
    _body = Owner().GetComponent<Rigidbody2D>();
    if (!_body) log::Error("Rotater on \"{}\" has no Rigidbody2D to turn", Owner().Name());
}

void Rotater::FixedUpdate() {
    if (!_isStart || !_body) return;
    float step = RotateSpeed * GetEngine().GetTime().FixedDeltaTime();
    if (Limit != 0) {
        // The test comes before the step: each sweep overshoots its end by less than one step.
        if ((direction == 1 && _rotateSum > float(Limit)) || (direction == -1 && _rotateSum < 0)) {
            direction = -direction;
        }
        step *= float(direction);
    }
    _rotateSum += std::fabs(step) * float(direction);
    _body->MoveRotation(_body->Rotation() + step);
}

}  // namespace zk
