#include "game/race/level/mover.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"

namespace zk {

void Mover::Start() {
    _body = Owner().GetComponent<Rigidbody2D>();
    if (!_body) log::Error("Mover on \"{}\" has no Rigidbody2D to move", Owner().Name());
    // The Transform, not the body: the level may have been placed since its bodies were made.
    _startPos = Owner().GetTransform().Position().XY();
}

void Mover::FixedUpdate() {
    if (!_isStart || !_body || !(Time > 0)) return;
    if (_totalTime > Time) {
        direction = !direction;
        _totalTime = 0;
    }
    float k = _totalTime / Time;
    float e = (k - 1) * (k - 1) * (k - 1) + 1;  // ease-out cubic
    Vec2 a = direction ? _startPos : TargetPosition;
    Vec2 b = direction ? TargetPosition : _startPos;
    Vec2 position = a + (b - a) * e;
    _totalTime += GetEngine().GetTime().FixedDeltaTime();
    _body->MovePosition(position);
}

}  // namespace zk
