/*
 * Looks up the object's physics body once in Start and reuses that reference for the torque in
 * Update.
 */
#include "game/economy/car_rotater.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"

namespace zk {

void CarRotater::Start() {
    _body = Owner().GetComponent<Rigidbody2D>();
    if (_body) _body->SetCenterOfMass({0, 0});
}

void CarRotater::Update() {
    if (_body) _body->AddTorque(Torque, ForceMode2D::Force);
}

}  // namespace zk
