#pragma once
// The roof sensor of a car (a trigger collider on a child of the car): a car whose roof touches
// ordinary ground while it is turned more than 100 and less than 250 degrees explodes.

#include "engine/core/component.h"
#include "engine/physics/physics_callbacks.h"

namespace zk {

class Car;

class CarTopPart : public Component, public PhysicsCallbacks {
  public:
    explicit CarTopPart(Car* car = nullptr) : _car(car) {}

    void Awake() override;
    void OnTriggerStay2D(const Collider2D& other) override;

    // True for a rotation (any number of turns) that counts as lying on the roof.
    static bool IsUpsideDown(float rotationDegrees);

  private:
    Car* _car;
};

}  // namespace zk
