/*
 * Runs one Box2D world and turns its contact callbacks into collider-pair events that are queued
 * for later. Each fixture's user data points to its ColliderProxy, which is how the listener and
 * the layer filter get back from Box2D's objects to this code's own. Step puts BeforeStep and
 * AfterStep of every body around Box2D's step, then appends the stay events. DeliverEvents must
 * follow: it empties the queue and frees the proxies of destroyed colliders, which live on until
 * then because queued events point at them.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace zk {

namespace {

b2BodyType ToBox2D(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    // Reached only by a value outside the enumerators.
    return b2_staticBody;
}

// Relies on the fixture having been made by CreateCollider, which stores the proxy's address; the
// filter and the listener use the result without a null check.
ColliderProxy* ProxyOf(b2Fixture* fixture) {
    return reinterpret_cast<ColliderProxy*>(fixture->GetUserData().pointer);
}

// Keeps a layer usable both as an index into _layerMask and as a shift within its 32 bits: 31
// passes, while 32 and -1 become 0.
int ClampLayer(int layer) {
    if (layer < 0 || layer >= PHYSICS_MAX_LAYERS) {
        log::Warning("physics: layer {} is outside 0..{}; using 0", layer, PHYSICS_MAX_LAYERS - 1);
        return 0;
    }
    return layer;
}

}  // namespace

// ---- PhysicsBody ----

void PhysicsBody::MovePosition(b2Vec2 position) {
    if (_body->GetType() != b2_kinematicBody) {
        // One flag serves both MovePosition and MoveRotation, so a body moved wrongly in every
        // step logs a single warning.
        if (!_warnedMoveOnNonKinematic) log::Warning("physics: MovePosition on a body that is not kinematic");
        _warnedMoveOnNonKinematic = true;
        return;
    }
    // Only stored here; BeforeStep turns it into a velocity, so a second call before the step
    // replaces the first.
    _moveTarget = position;
}

void PhysicsBody::MoveRotation(float angleRadians) {
    if (_body->GetType() != b2_kinematicBody) {
        if (!_warnedMoveOnNonKinematic) log::Warning("physics: MoveRotation on a body that is not kinematic");
        _warnedMoveOnNonKinematic = true;
        return;
    }
    _rotateTarget = angleRadians;
}

void PhysicsBody::SetFreeze(bool positionX, bool positionY, bool rotation) {
    _freezeX = positionX;
    _freezeY = positionY;
    if (_body->IsFixedRotation() != rotation) {
        // Box2D resets the mass data when the flag changes; keep our overrides.
        _body->SetFixedRotation(rotation);
        ApplyMassOverrides();
    }
    // Dropped at once, so that code reading the velocity before the next step already sees 0 on a
    // frozen axis.
    b2Vec2 v = _body->GetLinearVelocity();
    if (_freezeX) v.x = 0;
    if (_freezeY) v.y = 0;
    _body->SetLinearVelocity(v);
}

void PhysicsBody::SetMass(float mass) {
    // Written as a negation so that NaN is refused as well as zero and negative values.
    if (!(mass > 0)) {
        log::Warning("physics: mass {} is not positive; ignored", mass);
        return;
    }
    _mass = mass;
    // Goes back to what the fixtures give, so the result depends on the densities and the stored
    // overrides, not on overrides applied earlier.
    _body->ResetMassData();
    ApplyMassOverrides();
}

void PhysicsBody::SetCenterOfMass(b2Vec2 localCenter) {
    _centerOfMass = localCenter;
    _body->ResetMassData();
    ApplyMassOverrides();
}

void PhysicsBody::ResetMassOverrides() {
    _mass.reset();
    _centerOfMass.reset();
    _body->ResetMassData();
}

void PhysicsBody::ApplyMassOverrides() {
    // Box2D takes mass data for dynamic bodies only. On other types the overrides stay stored, and
    // SetBodyType applies them once the body becomes dynamic.
    if (_body->GetType() != b2_dynamicBody || (!_mass && !_centerOfMass)) return;
    b2MassData data;
    _body->GetMassData(&data);  // I is about the body origin
    float centroidInertia = data.I - data.mass * b2Dot(data.center, data.center);
    if (_mass) {
        if (data.mass > 0 && centroidInertia > 0) {
            centroidInertia *= *_mass / data.mass;
        } else {
            centroidInertia = *_mass * 0.5f;  // no density to go by: a unit-sized body
        }
        data.mass = *_mass;
    }
    if (_centerOfMass) data.center = *_centerOfMass;
    // When only the centre is overridden the block for _mass has not run, and a body without
    // rotational inertia arrives here with zero; half the mass stands in.
    if (!(centroidInertia > 0)) centroidInertia = data.mass * 0.5f;
    data.I = centroidInertia + data.mass * b2Dot(data.center, data.center);
    _body->SetMassData(&data);
}

void PhysicsBody::BeforeStep(float dt) {
    _moved = false;
    if ((_moveTarget || _rotateTarget) && _body->GetType() == b2_kinematicBody) {
        // The velocity that covers the distance in exactly one step: from x = 1 to x = 1.1 in 0.02
        // s is 5 units/s. Setting the position directly would give friction no speed to pass on.
        if (_moveTarget) _body->SetLinearVelocity((1.0f / dt) * (*_moveTarget - _body->GetPosition()));
        // The difference is not wrapped: from 3 to -3 radians the body turns back through 6
        // radians, not the short way round.
        if (_rotateTarget) _body->SetAngularVelocity((*_rotateTarget - _body->GetAngle()) / dt);
        _moved = true;
    }
    // Box2D's fixed rotation only removes the rotational response; a set angular velocity would still turn it.
    if (_body->IsFixedRotation()) _body->SetAngularVelocity(0);
    if (_freezeX || _freezeY) {
        // Taken afresh before each step, so a body that was moved between steps is held at its new
        // place.
        _frozenPosition = _body->GetPosition();
        b2Vec2 v = _body->GetLinearVelocity();
        if (_freezeX) v.x = 0;
        if (_freezeY) v.y = 0;
        _body->SetLinearVelocity(v);
    }
}

void PhysicsBody::AfterStep() {
    if (_moved) {
        // Land exactly on the target (the integrated position may differ in the last bits) and stand
        // still until the next move.
        b2Vec2 position = _moveTarget ? *_moveTarget : _body->GetPosition();
        float angle = _rotateTarget ? *_rotateTarget : _body->GetAngle();
        // Sets both parts at once, so the part without a target is passed back as integrated. Only
        // a part that had a target is stopped below; a velocity set on the other stays in force.
        _body->SetTransform(position, angle);
        if (_moveTarget) _body->SetLinearVelocity({0, 0});
        if (_rotateTarget) _body->SetAngularVelocity(0);
        _moveTarget.reset();
        _rotateTarget.reset();
        _moved = false;
    }
    // Comes after the landing above, so a freeze wins over MovePosition: on a frozen axis the body
    // goes back to where it was before the step.
    if (_freezeX || _freezeY) {
        b2Vec2 p = _body->GetPosition();
        b2Vec2 v = _body->GetLinearVelocity();
        if (_freezeX) p.x = _frozenPosition.x, v.x = 0;
        if (_freezeY) p.y = _frozenPosition.y, v.y = 0;
        // The solver can still push a body along a frozen axis, for instance out of an overlap.
        // SetTransform also updates the fixtures in the broad-phase, so it is called only when
        // there is something to put back.
        if (p.x != _body->GetPosition().x || p.y != _body->GetPosition().y) _body->SetTransform(p, _body->GetAngle());
        _body->SetLinearVelocity(v);
    }
}

// ---- Box2D callbacks ----

class PhysicsWorld::Recorder : public b2ContactListener {
  public:
    explicit Recorder(PhysicsWorld& world) : _world(world) {}
    // Box2D calls these during its step, and EndContact also between steps when a touching body or
    // fixture is destroyed. Both only record, since the world may be locked at that moment.
    void BeginContact(b2Contact* contact) override { _world.OnBegin(contact); }
    void EndContact(b2Contact* contact) override { _world.OnEnd(contact); }

  private:
    PhysicsWorld& _world;
};

// Replaces Box2D's own category and group test with the layer matrix. Triggers pass through it
// too, so layers that do not collide produce no trigger events either.
class PhysicsWorld::Filter : public b2ContactFilter {
  public:
    explicit Filter(PhysicsWorld& world) : _world(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return _world.LayersCollide(ProxyOf(a)->layer, ProxyOf(b)->layer);
    }

  private:
    PhysicsWorld& _world;
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(b2Vec2 gravity)
    : _world(std::make_unique<b2World>(gravity)),
      _recorder(std::make_unique<Recorder>(*this)),
      _filter(std::make_unique<Filter>(*this)) {
    _layerMask.fill(0xFFFFFFFFu);
    // Box2D's default, stated because it is needed: without it a body faster than about 25 units/s
    // (a boosted car, a long fall) steps through a ground line, which has no thickness.
    _world->SetContinuousPhysics(true);
    // Box2D keeps plain pointers to both objects and does not own them.
    _world->SetContactListener(_recorder.get());
    _world->SetContactFilter(_filter.get());
}

// Members are destroyed in reverse order of declaration, which would free the filter, the recorder
// and the bodies while b2World still points to them; hence the explicit reset.
PhysicsWorld::~PhysicsWorld() {
    // b2World's destructor frees everything without calling listeners, so no event refers to freed memory.
    _world.reset();
}

// The key depends on the order, so (2, 5) and (5, 2) differ. OnBegin and OnEnd sort the pair by id
// first and so reach the same entry.
std::uint64_t PhysicsWorld::PairKey(const ColliderProxy* a, const ColliderProxy* b) {
    // Ids are creation counters; 32 bits each is far more colliders than a game session makes.
    return (a->id << 32) ^ (b->id & 0xFFFFFFFFu);
}

PhysicsBody* PhysicsWorld::CreateBody(const BodySettings& settings) {
    if (_world->IsLocked()) {
        log::Error("physics: CreateBody called during a step; refused");
        return nullptr;
    }
    // Allocated before the Box2D body because its address goes into the user data; held by
    // unique_ptr, it keeps that address when _bodies grows.
    auto body = std::make_unique<PhysicsBody>();
    b2BodyDef def;
    def.type = ToBox2D(settings.type);
    def.position = settings.position;
    def.angle = settings.angleRadians;
    def.gravityScale = settings.gravityScale;
    def.linearDamping = settings.linearDamping;
    def.angularDamping = settings.angularDamping;
    def.fixedRotation = settings.fixedRotation;
    def.bullet = settings.bullet;
    def.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
    body->_world = this;
    body->_body = _world->CreateBody(&def);
    _bodies.push_back(std::move(body));
    return _bodies.back().get();
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (!body) return;
    if (_world->IsLocked()) {
        log::Error("physics: DestroyBody called during a step; refused");
        return;
    }
    // Collected first, as the fixture list is gone once Box2D has destroyed the body.
    std::vector<ColliderProxy*> proxies;
    for (b2Fixture* f = body->_body->GetFixtureList(); f; f = f->GetNext()) proxies.push_back(ProxyOf(f));
    // Box2D reports the end of every touching contact here, while the proxies are still whole.
    _world->DestroyBody(body->_body);
    for (ColliderProxy* proxy : proxies) {
        proxy->fixture = nullptr;
        proxy->body = nullptr;
        proxy->user = nullptr;
        auto it = _colliders.find(proxy);
        if (it != _colliders.end()) {
            // Exit events just queued point at this proxy, so it must outlive the body until they
            // are delivered.
            _graveyard.push_back(std::move(it->second));
            _colliders.erase(it);
        }
    }
    // The body itself is freed at once: events reach it only through their proxies, whose body
    // pointer is null by now.
    auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](const auto& b) { return b.get() == body; });
    if (it != _bodies.end()) _bodies.erase(it);
}

PhysicsBody* PhysicsWorld::CreateBodyLike(const PhysicsBody& source) {
    const b2Body& from = *source._body;
    BodySettings settings;
    switch (from.GetType()) {
        case b2_staticBody:
            settings.type = BodyType::Static;
            break;
        case b2_kinematicBody:
            settings.type = BodyType::Kinematic;
            break;
        case b2_dynamicBody:
            settings.type = BodyType::Dynamic;
            break;
    }
    settings.position = from.GetPosition();
    settings.angleRadians = from.GetAngle();
    settings.gravityScale = from.GetGravityScale();
    settings.linearDamping = from.GetLinearDamping();
    settings.angularDamping = from.GetAngularDamping();
    settings.fixedRotation = from.IsFixedRotation();
    settings.bullet = from.IsBullet();
    PhysicsBody* body = CreateBody(settings);
    if (!body) return nullptr;
    body->_body->SetLinearVelocity(from.GetLinearVelocity());
    body->_body->SetAngularVelocity(from.GetAngularVelocity());
    body->_body->SetEnabled(from.IsEnabled());
    // With the pending targets copied, source and copy arrive at the same pose in their next step.
    body->_moveTarget = source._moveTarget;
    body->_rotateTarget = source._rotateTarget;
    body->_freezeX = source._freezeX;
    body->_freezeY = source._freezeY;
    body->_frozenPosition = source._frozenPosition;
    // Only stored, as the copy has no fixtures yet; each CreateCollider on it applies them.
    body->_mass = source._mass;
    body->_centerOfMass = source._centerOfMass;
    body->user = source.user;
    return body;
}

ColliderProxy* PhysicsWorld::CreateColliderLike(PhysicsBody* body, const ColliderProxy& source) {
    if (!source.fixture) return nullptr;
    ColliderSettings settings;
    settings.isTrigger = source.isTrigger;
    settings.density = source.fixture->GetDensity();
    settings.friction = source.fixture->GetFriction();
    settings.restitution = source.fixture->GetRestitution();
    settings.layer = source.layer;
    settings.user = source.user;
    settings.tag = source.tag;
    // Box2D clones the shape, so the two fixtures share nothing. The copy's id comes from this
    // world's own counter and is unrelated to the source's.
    return CreateCollider(body, *source.fixture->GetShape(), settings);
}

void PhysicsWorld::CopySettingsFrom(const PhysicsWorld& other) {
    // Contacts already present here are not refiltered, unlike in SetLayersCollide.
    _layerMask = other._layerMask;
    _world->SetContinuousPhysics(other._world->GetContinuousPhysics());
}

ColliderProxy* PhysicsWorld::CreateCollider(PhysicsBody* body, const b2Shape& shape, const ColliderSettings& settings) {
    if (!body) return nullptr;
    if (_world->IsLocked()) {
        log::Error("physics: CreateCollider called during a step; refused");
        return nullptr;
    }
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->id = _nextColliderId++;
    proxy->body = body;
    proxy->layer = ClampLayer(settings.layer);
    proxy->isTrigger = settings.isTrigger;
    proxy->user = settings.user;
    proxy->tag = settings.tag;
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = settings.isTrigger;
    def.density = settings.density;
    def.friction = settings.friction;
    def.restitution = settings.restitution;
    def.userData.pointer = reinterpret_cast<uintptr_t>(proxy.get());
    proxy->fixture = body->_body->CreateFixture(&def);
    body->ApplyMassOverrides();
    ColliderProxy* raw = proxy.get();
    _colliders.emplace(raw, std::move(proxy));
    return raw;
}

void PhysicsWorld::DestroyCollider(ColliderProxy* collider) {
    // A destroyed proxy has no fixture, so destroying it again before it is freed ends here.
    if (!collider || !collider->fixture) return;
    if (_world->IsLocked()) {
        log::Error("physics: DestroyCollider called during a step; refused");
        return;
    }
    PhysicsBody* body = collider->body;
    body->_body->DestroyFixture(collider->fixture);  // reports the end of its touching contacts
    body->ApplyMassOverrides();
    // Cleared only after DestroyFixture, whose callback still reads the proxy. An exit event
    // delivered later finds a null user and has the tag to go by.
    collider->fixture = nullptr;
    collider->body = nullptr;
    collider->user = nullptr;
    auto it = _colliders.find(collider);
    if (it != _colliders.end()) {
        _graveyard.push_back(std::move(it->second));
        _colliders.erase(it);
    }
}

void PhysicsWorld::SetColliderLayer(ColliderProxy* collider, int layer) {
    if (!collider || !collider->fixture) return;
    collider->layer = ClampLayer(layer);
    // Marks the fixture's contacts for another look at the filter; a touching pair that is now
    // forbidden gets its exit during the next step.
    collider->fixture->Refilter();
}

void PhysicsWorld::SetBodyType(PhysicsBody* body, BodyType type) {
    if (!body) return;
    if (_world->IsLocked()) {
        log::Error("physics: SetBodyType called during a step; refused");
        return;
    }
    if (body->_body->GetType() == ToBox2D(type)) return;
    // Box2D ends this body's contacts here; the exits are delivered with the next step's events.
    body->_body->SetType(ToBox2D(type));
    body->ApplyMassOverrides();
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    layerA = ClampLayer(layerA);
    layerB = ClampLayer(layerB);
    // Writes one direction, so it is called twice: LayersCollide reads a single row. Switching off
    // layers 1 and 3 clears bit 3 in row 1 (0xFFFFFFF7 from all ones) and bit 1 in row 3
    // (0xFFFFFFFD).
    auto set = [&](int from, int to) {
        if (collide) {
            _layerMask[from] |= (1u << to);
        } else {
            _layerMask[from] &= ~(1u << to);
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    for (auto& [raw, proxy] : _colliders) {
        // Proxies in this map still have a fixture; destroyed ones have moved to the graveyard.
        if (proxy->layer == layerA || proxy->layer == layerB) proxy->fixture->Refilter();
    }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    // Not clamped as in the setters: a layer out of range collides with everything, and the index
    // and shift below stay in range.
    if (layerA < 0 || layerA >= PHYSICS_MAX_LAYERS || layerB < 0 || layerB >= PHYSICS_MAX_LAYERS) return true;
    return (_layerMask[layerA] >> layerB) & 1u;
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
    ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
    ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
    // Box2D may hand over the fixtures in either order. Sorting by id gives begin and end the same
    // key, and `swapped` is kept to correct the normal.
    bool swapped = pb->id < pa->id;
    if (swapped) std::swap(pa, pb);
    // A wheel on two edges of a chain counts 1, then 2, and only the first makes an event; OnEnd
    // counts back and reports the exit at 0.
    if (++_touchingChildren[PairKey(pa, pb)] != 1) return;  // the pair already touches through another child

    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
        _events.push_back({ContactKind::TriggerEnter, pa, pb});
        _triggerPairs.push_back({pa, pb});
        return;
    }
    ContactEvent event{ContactKind::CollisionEnter, pa, pb};
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    if (contact->GetManifold()->pointCount > 0) {
        event.point = manifold.points[0];
        // Box2D's normal points from its fixture A to its fixture B, so after a swap (0, 1) has to
        // become (0, -1) to point from pa to pb.
        event.normal = swapped ? -manifold.normal : manifold.normal;
        b2Body* ba = pa->fixture->GetBody();
        b2Body* bb = pb->fixture->GetBody();
        // Read before this contact is solved, so it still shows the impact: a ball falling at 5
        // onto older, resting ground gives (0, -5).
        event.relativeVelocity =
            bb->GetLinearVelocityFromWorldPoint(event.point) - ba->GetLinearVelocityFromWorldPoint(event.point);
    }
    _events.push_back(event);
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
    ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
    ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
    if (pb->id < pa->id) std::swap(pa, pb);
    auto it = _touchingChildren.find(PairKey(pa, pb));
    if (it == _touchingChildren.end()) return;
    if (--it->second > 0) return;
    _touchingChildren.erase(it);

    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
        _events.push_back({ContactKind::TriggerExit, pa, pb});
        auto pair = std::find_if(_triggerPairs.begin(), _triggerPairs.end(),
                                 [&](const TriggerPair& p) { return p.a == pa && p.b == pb; });
        // Erasing in place keeps the remaining pairs in the order they began, which is the order
        // of their stay events.
        if (pair != _triggerPairs.end()) _triggerPairs.erase(pair);
        return;
    }
    _events.push_back({ContactKind::CollisionExit, pa, pb});
}

void PhysicsWorld::Step(float dt) {
    // Refuses zero, negative and NaN steps; BeforeStep divides by dt.
    if (!(dt > 0)) return;
    for (auto& body : _bodies) body->BeforeStep(dt);
    _world->Step(dt, PHYSICS_VELOCITY_ITERATIONS, PHYSICS_POSITION_ITERATIONS);
    for (auto& body : _bodies) body->AfterStep();
    // A pair that began in this step is already listed, so it gets its enter and a stay together;
    // one that ended gets no stay.
    for (const TriggerPair& pair : _triggerPairs) _events.push_back({ContactKind::TriggerStay, pair.a, pair.b});
}

void PhysicsWorld::DeliverEvents(const std::function<void(const ContactEvent&)>& sink) {
    // Events about to go out may name these proxies, so they are held until the loop ends. Those
    // the sink destroys land in the emptied graveyard and last through the next delivery, which
    // carries their exits.
    for (auto& dead : _graveyard) _freeAfterDelivery.push_back(std::move(dead));
    _graveyard.clear();
    _delivering.clear();
    // Calls made by the sink can push into _events, which would invalidate a loop running over it.
    _delivering.swap(_events);
    for (const ContactEvent& event : _delivering) sink(event);
    _delivering.clear();
    _freeAfterDelivery.clear();
}

}  // namespace zk
