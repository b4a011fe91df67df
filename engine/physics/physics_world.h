#pragma once
// One Box2D world, without any knowledge of game objects or components. A running game has a shared one
// and, for bodies that must feel nothing else that moves, worlds of their own (PhysicsSystem).
//
// It owns the b2World, the per-body extras Box2D lacks (kinematic moves that carry what rests on a
// platform, position freezing, a kept centre of mass and mass), the collision-layer matrix, and a
// recorder that turns Box2D's per-child contact callbacks into per-collider-pair events delivered
// after the step. The component layer (Rigidbody2D, Collider2D, PhysicsSystem) is built on top of it;
// tests and benchmarks may use it directly.
//
// Units: metres, seconds, radians (the component layer speaks degrees). Gravity defaults to −9.81 on y.
// Thread safety: none; everything runs on the engine's main thread.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zk {

inline constexpr int PHYSICS_MAX_LAYERS = 32;
inline constexpr int PHYSICS_VELOCITY_ITERATIONS = 8;
inline constexpr int PHYSICS_POSITION_ITERATIONS = 3;

enum class BodyType { Static, Kinematic, Dynamic };

class PhysicsWorld;

// One collider (one Box2D fixture, possibly with several children for a chain). Owned by the world;
// the address is stable from creation until the events that mention it have been delivered.
struct ColliderProxy {
    std::uint64_t id = 0;  // creation order; orders pairs deterministically
    b2Fixture* fixture = nullptr;
    class PhysicsBody* body = nullptr;
    int layer = 0;
    bool isTrigger = false;
    // The owner's handle (the collider component); nullptr once the collider is destroyed.
    void* user = nullptr;
    // The owner's tag, kept so that events about a destroyed collider can still name it.
    std::string tag = "Untagged";
};

// A body and the extras the game expects of it. Owned by the world; stable address until destroyed.
class PhysicsBody {
  public:
    PhysicsWorld& World() const { return *_world; }
    b2Body* Box2D() const { return _body; }

    // Kinematic move: during the next step the body travels to `position` (and turns to `angle`) with
    // the velocity that takes it there, so that dynamic bodies resting on it are carried by friction.
    // After that step the body stands still again unless moved once more. Only for kinematic bodies;
    // on other types it is ignored (logged once).
    void MovePosition(b2Vec2 position);
    void MoveRotation(float angleRadians);

    // Freezing: the frozen axes keep their value through steps; velocities along them read 0.
    void SetFreeze(bool positionX, bool positionY, bool rotation);
    bool FreezeX() const { return _freezeX; }
    bool FreezeY() const { return _freezeY; }
    bool FreezeRotation() const { return _body->IsFixedRotation(); }

    // Mass and centre of mass, kept across collider changes (Box2D recomputes both whenever a fixture
    // is added). Without an explicit mass the colliders' densities decide; without an explicit centre
    // the colliders' centroid is used. Inertia about the centre of mass is kept when the centre moves.
    void SetMass(float mass);
    void SetCenterOfMass(b2Vec2 localCenter);
    void ResetMassOverrides();

    void* user = nullptr;  // the Rigidbody2D component, or nullptr for a plain body

  private:
    friend class PhysicsWorld;
    void ApplyMassOverrides();
    void BeforeStep(float dt);
    void AfterStep();

    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    std::optional<b2Vec2> _moveTarget;
    std::optional<float> _rotateTarget;
    bool _moved = false;
    bool _freezeX = false, _freezeY = false;
    b2Vec2 _frozenPosition{0, 0};
    std::optional<float> _mass;
    std::optional<b2Vec2> _centerOfMass;
    bool _warnedMoveOnNonKinematic = false;
};

struct BodySettings {
    BodyType type = BodyType::Dynamic;
    b2Vec2 position{0, 0};
    float angleRadians = 0;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    bool bullet = false;  // continuous collision against other moving bodies
};

struct ColliderSettings {
    bool isTrigger = false;
    float density = 1;
    float friction = 0.4f;
    float restitution = 0;
    int layer = 0;  // 0..PHYSICS_MAX_LAYERS-1
    void* user = nullptr;
    std::string tag = "Untagged";
};

enum class ContactKind { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

// One event about one collider pair. `a` and `b` are ordered by creation (a->id < b->id). For
// enters, `point` and `normal` (from a towards b) are from the first contact of the pair and
// `relativeVelocity` is b's velocity minus a's at that point; they are zero for other kinds.
struct ContactEvent {
    ContactKind kind;
    ColliderProxy* a;
    ColliderProxy* b;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    b2Vec2 relativeVelocity{0, 0};
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(b2Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& Box2D() { return *_world; }

    // Bodies and colliders. Never call these from inside Step (Box2D is locked then): they return
    // nullptr and log. Destroying a body destroys its colliders.
    PhysicsBody* CreateBody(const BodySettings& settings);
    void DestroyBody(PhysicsBody* body);
    ColliderProxy* CreateCollider(PhysicsBody* body, const b2Shape& shape, const ColliderSettings& settings);
    // Copies for another world: a body in the state `source` is in now (type, pose, velocities, damping,
    // flags, freezing, mass settings, a kinematic move it still has to make; not its colliders), and a
    // collider with `source`'s exact shape and settings. The copy starts awake.
    PhysicsBody* CreateBodyLike(const PhysicsBody& source);
    ColliderProxy* CreateColliderLike(PhysicsBody* body, const ColliderProxy& source);
    // Takes `other`'s layer matrix and continuous-collision setting.
    void CopySettingsFrom(const PhysicsWorld& other);
    void DestroyCollider(ColliderProxy* collider);
    // Changing a collider's layer or trigger flag after creation needs a refilter.
    void SetColliderLayer(ColliderProxy* collider, int layer);
    void SetBodyType(PhysicsBody* body, BodyType type);

    // Collision layers: every pair collides until told otherwise. Symmetric. Affects pairs that meet
    // after the call; existing contacts are refiltered at once.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // One step of `dt` seconds: kinematic moves and freezes are applied around Box2D's step, then
    // trigger-stay events are added for every overlapping trigger pair.
    void Step(float dt);

    // Hands every event recorded since the last delivery to `sink`, in the order they happened
    // (events caused between steps — a body made kinematic, a collider destroyed — come first, then
    // the step's begins and ends, then the stays). Events caused by the sink itself are kept for the
    // next delivery. The sink may create and destroy bodies and colliders.
    void DeliverEvents(const std::function<void(const ContactEvent&)>& sink);

    std::size_t BodyCount() const { return _bodies.size(); }
    std::size_t ActiveTriggerPairCount() const { return _triggerPairs.size(); }

  private:
    class Recorder;
    class Filter;
    friend class Recorder;

    static std::uint64_t PairKey(const ColliderProxy* a, const ColliderProxy* b);
    void OnBegin(b2Contact* contact);
    void OnEnd(b2Contact* contact);

    std::unique_ptr<b2World> _world;
    std::unique_ptr<Recorder> _recorder;
    std::unique_ptr<Filter> _filter;
    std::vector<std::unique_ptr<PhysicsBody>> _bodies;  // creation order: steps iterate it
    std::unordered_map<const ColliderProxy*, std::unique_ptr<ColliderProxy>> _colliders;
    std::vector<std::unique_ptr<ColliderProxy>> _graveyard;          // destroyed since the last delivery
    std::vector<std::unique_ptr<ColliderProxy>> _freeAfterDelivery;  // destroyed before it began
    std::uint64_t _nextColliderId = 1;
    std::array<std::uint32_t, PHYSICS_MAX_LAYERS> _layerMask{};

    // Child contacts per collider pair (a chain touches a wheel through several edges at once).
    std::unordered_map<std::uint64_t, int> _touchingChildren;
    struct TriggerPair {
        ColliderProxy* a;
        ColliderProxy* b;
    };
    std::vector<TriggerPair> _triggerPairs;  // overlapping now, in the order they began
    std::vector<ContactEvent> _events;
    std::vector<ContactEvent> _delivering;
};

}  // namespace zk
