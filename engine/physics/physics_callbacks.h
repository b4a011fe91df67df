#pragma once
// Physics callbacks, as a mixin: a component that wants them also inherits PhysicsCallbacks
//   class Car : public Component, public PhysicsCallbacks { void OnTriggerEnter2D(const Collider2D&) override; };
//
// Who is called: the enabled components (on active objects) of the collider's object and, when the
// collider sits on a child, also those of its Rigidbody2D's object. Each collider pair gives its own
// calls: a car with three colliders touching the ground gets three enters.
//
// When: after each physics step (0.02 s), in the order the contacts began or ended, then trigger-stay
// for every overlapping trigger pair (every step of overlap, including the step of the enter). Contacts
// ended between steps (a collider destroyed or disabled, a body made kinematic) are reported with the
// next step. Callbacks may create, destroy, move and retype bodies; they take effect for the next step.

#include <string_view>

#include "engine/core/math.h"

namespace zk {

class Collider2D;
class GameObject;
class Rigidbody2D;

// One solid contact between a collider of ours and another collider.
struct Collision2D {
    Collider2D* collider = nullptr;       // ours
    Collider2D* otherCollider = nullptr;  // nullptr when the other collider has been destroyed
    GameObject* gameObject = nullptr;     // the other collider's object; nullptr when destroyed
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if it has a Rigidbody2D
    std::string_view otherTag;            // the other collider object's tag (kept even when destroyed)
    // At the first touch (enter only; zero on exit): a contact point in world space, the contact normal
    // pointing from the other collider towards ours, and our velocity relative to the other's there.
    Vec2 point;
    Vec2 normal;
    Vec2 relativeVelocity;
};

class PhysicsCallbacks {
  public:
    virtual ~PhysicsCallbacks() = default;

    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // Triggers name the other collider; a pair whose other collider has been destroyed gives no trigger call.
    virtual void OnTriggerEnter2D(const Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(const Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(const Collider2D& /*other*/) {}
};

}  // namespace zk
