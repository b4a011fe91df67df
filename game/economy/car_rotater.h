#pragma once
// Keeps a decorative object spinning: on its first frame it puts the centre of mass of its object's physics
// body at the body's origin (so it turns in place), then every frame it applies Torque as a continuous force.
// Does nothing on an object without a Rigidbody2D.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class Rigidbody2D;

class CarRotater : public Component {
  public:
    float Torque = 3;

    void Start() override;
    void Update() override;

  private:
    Ref<Rigidbody2D> _body;
};

}  // namespace zk
