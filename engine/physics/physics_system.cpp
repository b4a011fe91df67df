/*
 * Owns the physics worlds and drives them: the shared world at index 0 of `_worlds`, then own
 * worlds that hold copies of the scenery. Rigidbodies and colliders with a static body of their
 * own register here; FixedStep() brings their moved poses into Box2D, steps the worlds, writes
 * poses back and hands contact events to the components on both sides. Callbacks may create or end
 * worlds, so delivery walks a snapshot and keeps ended worlds alive until it is over.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/internal/guarded_call.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_callbacks.h"
#include "engine/physics/rigidbody2d.h"

namespace zk {

PhysicsSystem::PhysicsSystem(Engine& engine) : _engine(engine) {
    _worlds.push_back(std::make_unique<PhysicsWorld>());
}

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
    if (PhysicsSystem* system = engine.GetSystem<PhysicsSystem>()) return *system;
    return engine.AddSystem<PhysicsSystem>();
}

namespace {

// Keeps the nearest fixture the filter lets through: Box2D clips the ray to each accepted hit.
class NearestHit : public b2RayCastCallback {
  public:
    explicit NearestHit(RaycastFilter filter) : _filter(filter) {}
    // The return value steers Box2D's ray: -1 ignores this fixture and goes on, while `fraction`
    // shortens the ray to this hit. Fixtures come in no fixed order, but each accepted hit is
    // nearer than the last: after 0.6, one at 0.3 overwrites it and one at 0.8 is no longer
    // reported.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (fixture->IsSensor()) return -1.0f;
        if (!_filter.dynamicBodies && fixture->GetBody()->GetType() == b2_dynamicBody) return -1.0f;
        // Box2D keeps a fixture's user data as an integer; the world stores its proxy there.
        const auto* proxy = reinterpret_cast<const ColliderProxy*>(  // NOLINT(performance-no-int-to-ptr)
            fixture->GetUserData().pointer);
        hit = RaycastHit2D{{point.x, point.y},
                           {normal.x, normal.y},
                           fraction,
                           proxy != nullptr ? static_cast<Collider2D*>(proxy->user) : nullptr};
        return fraction;
    }
    std::optional<RaycastHit2D> hit;

  private:
    RaycastFilter _filter;
};

}  // namespace

// Looks only in the shared world, so colliders living in an own world are not hit. The length test
// is on the square: 1e-8 refuses rays up to 0.0001 long.
std::optional<RaycastHit2D> PhysicsSystem::Raycast(Vec2 from, Vec2 to, RaycastFilter filter) {
    // Box2D refuses a ray of no length.
    if ((to - from).SqrLength() <= 1e-8f) return std::nullopt;
    NearestHit nearest(filter);
    World().Box2D().RayCast(&nearest, b2Vec2(from.x, from.y), b2Vec2(to.x, to.y));
    return nearest.hit;
}

void PhysicsSystem::Register(Rigidbody2D* body) {
    _bodies.push_back(body);
}
// Erasing keeps the order of the rest, which CreateOwnWorld() relies on when it copies the
// scenery.
void PhysicsSystem::Unregister(Rigidbody2D* body) {
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), body), _bodies.end());
}
void PhysicsSystem::Register(Collider2D* staticCollider) {
    _staticColliders.push_back(staticCollider);
}
void PhysicsSystem::Unregister(Collider2D* staticCollider) {
    _staticColliders.erase(std::remove(_staticColliders.begin(), _staticColliders.end(), staticCollider),
                           _staticColliders.end());
}

// Applies to the worlds that exist now; a later own world takes its settings from the shared one
// in CreateOwnWorld().
void PhysicsSystem::SetLayersCollide(int layerA, int layerB, bool collide) {
    for (auto& world : _worlds) world->SetLayersCollide(layerA, layerB, collide);
}

void PhysicsSystem::SetContinuousPhysics(bool on) {
    for (auto& world : _worlds) world->Box2D().SetContinuousPhysics(on);
}

std::vector<PhysicsWorld*> PhysicsSystem::OwnWorlds() const {
    std::vector<PhysicsWorld*> worlds;
    for (std::size_t i = 1; i < _worlds.size(); ++i) worlds.push_back(_worlds[i].get());
    return worlds;
}

// The reference stays valid when `_worlds` grows, because the vector holds pointers; it ends with
// DestroyOwnWorld().
PhysicsWorld& PhysicsSystem::CreateOwnWorld() {
    _worlds.push_back(std::make_unique<PhysicsWorld>());
    PhysicsWorld& world = *_worlds.back();
    world.CopySettingsFrom(World());
    // Registration order, so that the copy is made the same way whatever else the shared world holds.
    for (Rigidbody2D* body : _bodies) {
        if (body->IsScenery()) body->AddCopy(world);
    }
    for (Collider2D* collider : _staticColliders) collider->AddCopy(world);
    return world;
}

// The search starts after index 0, so passing the shared world, or an unknown one, does nothing.
// Bodies and colliders forget their copies first, as they hold pointers into the world. Outside
// delivery the world is freed on return.
void PhysicsSystem::DestroyOwnWorld(PhysicsWorld& world) {
    auto it = std::find_if(_worlds.begin() + 1, _worlds.end(), [&](const auto& w) { return w.get() == &world; });
    if (it == _worlds.end()) return;
    for (Rigidbody2D* body : _bodies) body->ForgetCopy(world);
    for (Collider2D* collider : _staticColliders) collider->ForgetCopy(world);
    std::unique_ptr<PhysicsWorld> gone = std::move(*it);
    _worlds.erase(it);
    // Its events may be on their way to the components right now.
    if (_delivering) _retired.push_back(std::move(gone));
}

// Teleports go in before the step so that it starts from the poses game code set, and results come
// back before the callbacks so that these see the new positions.
void PhysicsSystem::FixedStep(float dt) {
    // 1. Teleports: objects moved by game code (or instantiated at a position) since the last step.
    for (Rigidbody2D* body : _bodies) body->SyncBodyFromTransform();
    for (Collider2D* collider : _staticColliders) collider->SyncOwnBodyFromTransform();
    // 2. The steps.
    for (auto& world : _worlds) world->Step(dt);
    // 3. Poses back to the objects; a sleeping body has not moved.
    for (Rigidbody2D* body : _bodies) {
        b2Body* b = body->Body()->Box2D();
        if (b->GetType() != b2_staticBody && b->IsAwake() && b->IsEnabled()) body->SyncTransformFromBody();
    }
    ++_steps;
    // 4. Callbacks. A callback may make or end worlds: those made now have nothing to deliver yet.
    std::vector<PhysicsWorld*> worlds;
    for (auto& world : _worlds) worlds.push_back(world.get());
    _delivering = true;
    for (PhysicsWorld* world : worlds) {
        // Checked anew for each world, since an earlier callback may have ended it. Comparing
        // addresses is enough: a world ended during delivery stays allocated in `_retired`, so a
        // new one cannot take its address.
        bool alive = std::any_of(_worlds.begin(), _worlds.end(), [&](const auto& w) { return w.get() == world; });
        if (alive) world->DeliverEvents([this](const ContactEvent& event) { Dispatch(event); });
    }
    _delivering = false;
    _retired.clear();
}

void PhysicsSystem::Dispatch(const ContactEvent& event) {
    DispatchSide(event, event.a, event.b, true);
    DispatchSide(event, event.b, event.a, false);
}

void PhysicsSystem::DispatchSide(const ContactEvent& event, ColliderProxy* self, ColliderProxy* other, bool selfIsA) {
    auto* mine = static_cast<Collider2D*>(self->user);
    if (!mine || mine->IsBeingDestroyed()) return;
    auto* theirs = static_cast<Collider2D*>(other->user);
    bool trigger = event.kind == ContactKind::TriggerEnter || event.kind == ContactKind::TriggerStay ||
                   event.kind == ContactKind::TriggerExit;
    // Trigger callbacks take the other collider by reference, so there is nothing to pass once it
    // is gone. Solid contacts go on with null pointers and the tag kept in the proxy.
    if (trigger && !theirs) return;

    Collision2D collision;
    if (!trigger) {
        collision.collider = mine;
        collision.otherCollider = theirs;
        collision.gameObject = theirs ? &theirs->Owner() : nullptr;
        collision.rigidbody = theirs ? theirs->AttachedRigidbody() : nullptr;
        collision.otherTag = theirs ? std::string_view(theirs->Owner().Tag()) : std::string_view(other->tag);
        // With a ball as a resting on ground b, the event's normal is (0, -1). The ball's side
        // flips it to (0, 1), pointing from the ground to the ball; the ground's side keeps it.
        float sign = selfIsA ? -1.0f : 1.0f;  // the event's normal and velocity run from a to b
        collision.point = {event.point.x, event.point.y};
        collision.normal = Vec2{event.normal.x, event.normal.y} * sign;
        collision.relativeVelocity = Vec2{event.relativeVelocity.x, event.relativeVelocity.y} * sign;
    }

    auto deliver = [&](GameObject& object) {
        for (PhysicsCallbacks* receiver : object.GetComponents<PhysicsCallbacks>()) {
            // PhysicsCallbacks is not itself a Component, so the cast crosses to the other base to
            // reach the enabled state. The state is tested right before each call, so a receiver
            // disabled by an earlier one is skipped.
            auto* component = dynamic_cast<Component*>(receiver);
            if (!component || !component->IsActiveAndEnabled() || component->IsBeingDestroyed()) continue;
            const char* name = typeid(*component).name();
            switch (event.kind) {
                case ContactKind::CollisionEnter:
                    internal::GuardedCall("OnCollisionEnter2D", name, [&] { receiver->OnCollisionEnter2D(collision); });
                    break;
                case ContactKind::CollisionExit:
                    internal::GuardedCall("OnCollisionExit2D", name, [&] { receiver->OnCollisionExit2D(collision); });
                    break;
                case ContactKind::TriggerEnter:
                    internal::GuardedCall("OnTriggerEnter2D", name, [&] { receiver->OnTriggerEnter2D(*theirs); });
                    break;
                case ContactKind::TriggerStay:
                    internal::GuardedCall("OnTriggerStay2D", name, [&] { receiver->OnTriggerStay2D(*theirs); });
                    break;
                case ContactKind::TriggerExit:
                    internal::GuardedCall("OnTriggerExit2D", name, [&] { receiver->OnTriggerExit2D(*theirs); });
                    break;
            }
        }
    };
    GameObject& own = mine->Owner();
    deliver(own);
    // The owner comparison keeps a collider on its Rigidbody2D's own object from being called
    // twice. The attachment is read after the first round, so a callback that detached the
    // collider is respected.
    if (Rigidbody2D* body = mine->AttachedRigidbody(); body && &body->Owner() != &own) deliver(body->Owner());
}

}  // namespace zk
