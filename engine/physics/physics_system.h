#pragma once
// The engine system that runs the physics, stepped once per fixed step after every FixedUpdate, followed
// by the contact and trigger callbacks (physics_callbacks.h).
//
// Worlds: one shared PhysicsWorld holds every body, unless a dynamic body asks for a world of its own
// (Rigidbody2D::StartOwnWorld). Such a world holds that body and a copy of the scenery — every static
// collider and every body made static or kinematic — and nothing else that moves, so the body's steps
// do not depend on any other dynamic body (Box2D's broad-phase, contact order and islands otherwise
// mix them even when they never touch). The scenery is kept the same in every world: made, changed,
// moved and destroyed in all of them at once; its components read the shared world's copy.
//
// Per fixed step, in this order:
//   1. bodies whose object was moved by game code since the last step are moved there (teleport);
//   2. every world steps 0.02 s, the shared one first, then the others in the order they were made
//      (kinematic moves carry what rests on platforms);
//   3. every non-static body's pose is written to its object's Transform;
//   4. contact and trigger events are delivered to the components, world by world in the same order.
//
// Added on demand by the first Rigidbody2D or collider (PhysicsSystem::Of), or explicitly at start-up
// with engine.AddSystem<PhysicsSystem>() to configure layers first.

#include <memory>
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

    // The shared world.
    PhysicsWorld& World() { return *_worlds.front(); }
    // Worlds alive now, the shared one included.
    std::size_t WorldCount() const { return _worlds.size(); }
    // Layers that do not collide (symmetric), in every world; every pair collides by default.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    // Continuous collision against the scenery, in every world (on by default).
    void SetContinuousPhysics(bool on);

    std::int64_t StepCount() const { return _steps; }

    // The nearest collider the segment from `from` to `to` crosses in the shared world, of those `filter`
    // lets through (bodies in worlds of their own are not there); nothing when none does or the segment
    // has no length. Not from inside a step's callbacks.
    std::optional<RaycastHit2D> Raycast(Vec2 from, Vec2 to, RaycastFilter filter = {});

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    void Register(Rigidbody2D* body);
    void Unregister(Rigidbody2D* body);
    void Register(Collider2D* staticCollider);
    void Unregister(Collider2D* staticCollider);
    // A new world holding a copy of the scenery as it stands; the bodies and colliders concerned keep
    // their copies up to date from then on.
    PhysicsWorld& CreateOwnWorld();
    // Ends a world made by CreateOwnWorld: the scenery forgets its copies there, and the world goes (at
    // the end of event delivery when called from a callback).
    void DestroyOwnWorld(PhysicsWorld& world);
    // The worlds besides the shared one, in the order they were made.
    std::vector<PhysicsWorld*> OwnWorlds() const;
    void Dispatch(const ContactEvent& event);
    void DispatchSide(const ContactEvent& event, ColliderProxy* self, ColliderProxy* other, bool selfIsA);

    Engine& _engine;
    std::vector<std::unique_ptr<PhysicsWorld>> _worlds;   // the shared one first
    std::vector<std::unique_ptr<PhysicsWorld>> _retired;  // ended during event delivery
    bool _delivering = false;
    std::vector<Rigidbody2D*> _bodies;          // registration order, for deterministic syncing
    std::vector<Collider2D*> _staticColliders;  // colliders with a static body of their own
    std::int64_t _steps = 0;
};

}  // namespace zk
