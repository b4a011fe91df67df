#pragma once
// The engine system that runs the physics: one PhysicsWorld, stepped once per fixed step after every
// FixedUpdate, followed by the contact and trigger callbacks (physics_callbacks.h).
//
// Per fixed step, in this order:
//   1. bodies whose object was moved by game code since the last step are moved there (teleport);
//   2. the world steps 0.02 s (kinematic moves carry what rests on platforms);
//   3. every non-static body's pose is written to its object's Transform;
//   4. contact and trigger events are delivered to the components.
//
// Added on demand by the first Rigidbody2D or collider (PhysicsSystem::Of), or explicitly at start-up
// with engine.AddSystem<PhysicsSystem>() to configure layers first.

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace zk {

class Collider2D;
class Rigidbody2D;

// What a ray cast lets through. Triggers are never hit.
struct RaycastFilter {
    bool dynamicBodies = true;  // false: only static and kinematic bodies (the level, its platforms)
};

// The nearest collider a ray cast crossed: where (world units), the surface normal there (unit length),
// the share of the segment travelled (0..1) and the collider (null for a body without a component).
struct RaycastHit2D {
    Vec2 point;
    Vec2 normal;
    float fraction = 0;
    Collider2D* collider = nullptr;
};

class PhysicsSystem : public EngineSystem {
  public:
    explicit PhysicsSystem(Engine& engine);

    // The engine's physics system, added if missing.
    static PhysicsSystem& Of(Engine& engine);

    void FixedStep(float dt) override;

    PhysicsWorld& World() { return _world; }
    // Layers that do not collide (symmetric); every pair collides by default.
    void SetLayersCollide(int layerA, int layerB, bool collide) { _world.SetLayersCollide(layerA, layerB, collide); }

    std::int64_t StepCount() const { return _steps; }

    // The nearest collider the segment from `from` to `to` crosses, of those `filter` lets through;
    // nothing when none does or the segment has no length. Not from inside a step's callbacks.
    std::optional<RaycastHit2D> Raycast(Vec2 from, Vec2 to, RaycastFilter filter = {});

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    void Register(Rigidbody2D* body);
    void Unregister(Rigidbody2D* body);
    void Register(Collider2D* staticCollider);
    void Unregister(Collider2D* staticCollider);
    void Dispatch(const ContactEvent& event);
    void DispatchSide(const ContactEvent& event, ColliderProxy* self, ColliderProxy* other, bool selfIsA);

    Engine& _engine;
    PhysicsWorld _world;
    std::vector<Rigidbody2D*> _bodies;          // registration order, for deterministic syncing
    std::vector<Collider2D*> _staticColliders;  // colliders with a static body of their own
    std::int64_t _steps = 0;
};

}  // namespace zk
