/*
 * Ties a game object to a Box2D body and, for scenery, to copies of that body in other worlds.
 * Awake creates the body first and then rebuilds the colliders around it; OnDestroy takes them off
 * again before the body goes. Changes go through ForEachBody, which does nothing without a body,
 * while getters read the main body alone. The pose on which Transform and body last agreed is kept
 * in _seenPosition and _seenRotation, and a Transform that differs from it is pushed into the body
 * before a pose is read or set.
 */
#include "engine/physics/rigidbody2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"

namespace zk {

namespace {
b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 V2(b2Vec2 v) {
    return {v.x, v.y};
}
}  // namespace

void Rigidbody2D::Awake() {
    _system = &PhysicsSystem::Of(GetEngine());
    const Transform& t = Owner().GetTransform();
    BodySettings settings;
    settings.type = _initialType;
    settings.position = B2(t.Position().XY());
    settings.angleRadians = t.Rotation() * DEG_TO_RAD;
    _body = _system->World().CreateBody(settings);
    // Without a body the component stays inert: it is never registered, which is why OnDestroy can
    // return early on the same test and skip Unregister.
    if (!_body) return;
    _body->user = this;
    if (IsScenery()) {
        for (PhysicsWorld* world : _system->OwnWorlds()) AddCopy(*world);
    }
    // Added to an inactive object: no OnEnable comes until it is activated, so start switched off.
    if (!IsActiveAndEnabled()) ForEachBody([](PhysicsBody& b) { b.Box2D()->SetEnabled(false); });
    // Records the pose the body was just created with, so the first SyncBodyFromTransform finds no
    // difference and does not teleport it.
    RememberTransform();
    _system->Register(this);
    // Colliders added before this body (on this object or children) had static bodies of their own.
    std::vector<Collider2D*> colliders = Owner().GetComponents<Collider2D>();
    // Walks the descendants with an explicit stack. A child with its own Rigidbody2D cuts off its
    // whole subtree: with A > B > C > D and bodies on A and C, A takes B's colliders but neither
    // C's nor D's.
    std::vector<GameObject*> pending(Owner().Children().begin(), Owner().Children().end());
    while (!pending.empty()) {
        GameObject* child = pending.back();
        pending.pop_back();
        if (child->GetComponent<Rigidbody2D>()) continue;  // has a body of its own
        for (Collider2D* c : child->GetComponents<Collider2D>()) colliders.push_back(c);
        pending.insert(pending.end(), child->Children().begin(), child->Children().end());
    }
    for (Collider2D* c : colliders) c->Rebuild();
}

void Rigidbody2D::OnEnable() {
    ForEachBody([](PhysicsBody& b) { b.Box2D()->SetEnabled(true); });
}

void Rigidbody2D::OnDisable() {
    // Ends its contacts; the exits come with the next step.
    ForEachBody([](PhysicsBody& b) { b.Box2D()->SetEnabled(false); });
}

void Rigidbody2D::OnDestroy() {
    if (!_body) return;
    // Works on a copy because Detach erases from _colliders, which would upset a loop over the
    // member, and because the list is needed again after the body is gone.
    std::vector<Collider2D*> colliders = _colliders;
    // Colliders let go before any body is destroyed, since Box2D frees a body's fixtures along
    // with it.
    for (Collider2D* c : colliders) c->Unbuild();
    for (const Copy& copy : _copies) copy.world->DestroyBody(copy.body);
    _copies.clear();
    _body->World().DestroyBody(_body);
    // Cleared before the rebuild below, so that Body() answers nullptr by then and no collider can
    // find the destroyed body.
    _body = nullptr;
    if (_ownWorld) _system->DestroyOwnWorld(*_ownWorld);
    _ownWorld = nullptr;
    _system->Unregister(this);
    // Colliders that outlive their body stand on static bodies of their own, as if never attached.
    for (Collider2D* c : colliders) {
        if (!c->IsBeingDestroyed()) c->Rebuild();
    }
}

void Rigidbody2D::StartOwnWorld() {
    if (!_body) return;
    if (IsScenery()) {
        log::Warning("physics: StartOwnWorld on \"{}\", which is scenery and already in every world", Owner().Name());
        return;
    }
    // The new world and body are made before anything old is touched. If the body cannot be
    // created, only the empty world is dropped and the old body carries on unchanged.
    PhysicsWorld& world = _system->CreateOwnWorld();
    PhysicsBody* moved = world.CreateBodyLike(*_body);
    if (!moved) {
        _system->DestroyOwnWorld(world);
        return;
    }
    std::vector<Collider2D*> colliders = _colliders;
    for (Collider2D* c : colliders) c->Unbuild();
    _body->World().DestroyBody(_body);
    // On a second call the body leaves its first own world for another; the first is destroyed
    // here, after its body and before _ownWorld is overwritten.
    if (_ownWorld) _system->DestroyOwnWorld(*_ownWorld);
    // Must be switched over before the rebuild, so that colliders asking for Body() get the one in
    // the new world.
    _body = moved;
    _ownWorld = &world;
    for (Collider2D* c : colliders) c->Rebuild();
}

void Rigidbody2D::AddCopy(PhysicsWorld& world) {
    if (!_body) return;
    PhysicsBody* copy = world.CreateBodyLike(*_body);
    if (!copy) return;
    // Recorded so that ForEachBody reaches it from now on and OnDestroy can destroy it. A copy
    // that failed to be created leaves no entry, so no null body gets into the list.
    _copies.push_back({&world, copy});
    for (Collider2D* c : _colliders) c->AddCopy(world, copy);
}

// Only drops the records and destroys no body, unlike OnDestroy; the pointers must not be used
// once their world has ended.
void Rigidbody2D::ForgetCopy(const PhysicsWorld& world) {
    std::erase_if(_copies, [&](const Copy& copy) { return copy.world == &world; });
    for (Collider2D* c : _colliders) c->ForgetCopy(world);
}

void Rigidbody2D::Attach(Collider2D* collider) {
    _colliders.push_back(collider);
}

// Removes every entry equal to the collider and does nothing when there is none. Attach does not
// look for duplicates.
void Rigidbody2D::Detach(Collider2D* collider) {
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), collider), _colliders.end());
}

void Rigidbody2D::RememberTransform() {
    const Transform& t = Owner().GetTransform();
    _seenPosition = t.Position();
    _seenRotation = t.Rotation();
}

// Needs a body; SetPosition and SetRotation check for one before calling. The Transform keeps its
// own z, as the body has only x and y.
void Rigidbody2D::SyncTransformFromBody() {
    Transform& t = Owner().GetTransform();
    b2Vec2 p = _body->Box2D()->GetPosition();
    t.SetPosition({p.x, p.y, t.Position().z});
    t.SetRotation(_body->Box2D()->GetAngle() * RAD_TO_DEG);
    RememberTransform();  // read back, so that rounding through a parent never looks like a move
}

void Rigidbody2D::SyncBodyFromTransform() {
    if (!_body) return;
    const Transform& t = Owner().GetTransform();
    Vec3 p = t.Position();
    float r = t.Rotation();
    // Exact comparison works because the seen values were read from the Transform itself. A change
    // in z alone is ignored; a move from (1, 2) to (5, 2) differs in x and teleports the body.
    if (p.x == _seenPosition.x && p.y == _seenPosition.y && r == _seenRotation) return;
    ForEachBody([&](PhysicsBody& b) {
        b.Box2D()->SetTransform({p.x, p.y}, r * DEG_TO_RAD);
        // SetTransform does not wake a sleeping body, which would otherwise hang at its new place
        // without falling.
        b.Box2D()->SetAwake(true);
    });
    _seenPosition = p;
    _seenRotation = r;
}

BodyType Rigidbody2D::Type() const {
    if (!_body) return _initialType;
    switch (_body->Box2D()->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
    }
    return BodyType::Static;
}

// Leaves _initialType alone, so Type() reports the new type while IsScenery() still answers by the
// one given at construction.
void Rigidbody2D::SetType(BodyType type) {
    ForEachBody([&](PhysicsBody& b) { b.World().SetBodyType(&b, type); });
}

float Rigidbody2D::GravityScale() const {
    return _body ? _body->Box2D()->GetGravityScale() : 1;
}
void Rigidbody2D::SetGravityScale(float scale) {
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetGravityScale(scale); });
}
float Rigidbody2D::Drag() const {
    return _body ? _body->Box2D()->GetLinearDamping() : 0;
}
void Rigidbody2D::SetDrag(float drag) {
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetLinearDamping(drag); });
}
float Rigidbody2D::AngularDrag() const {
    return _body ? _body->Box2D()->GetAngularDamping() : 0;
}
void Rigidbody2D::SetAngularDrag(float drag) {
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetAngularDamping(drag); });
}

void Rigidbody2D::SetConstraints(unsigned constraints) {
    // Drops bits outside the known flags: 13 & 7 gives 5, which freezes x and rotation.
    // SetVelocity and SetAngularVelocity consult the stored value.
    _constraints = constraints & FREEZE_ALL;
    ForEachBody([&](PhysicsBody& b) {
        b.SetFreeze(_constraints & FREEZE_POSITION_X, _constraints & FREEZE_POSITION_Y, _constraints & FREEZE_ROTATION);
    });
}

float Rigidbody2D::Mass() const {
    return _body ? _body->Box2D()->GetMass() : 0;
}
float Rigidbody2D::Inertia() const {
    return _body ? _body->Box2D()->GetInertia() : 0;
}
void Rigidbody2D::SetMass(float mass) {
    ForEachBody([&](PhysicsBody& b) { b.SetMass(mass); });
}
Vec2 Rigidbody2D::CenterOfMass() const {
    return _body ? V2(_body->Box2D()->GetLocalCenter()) : Vec2{};
}
void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    ForEachBody([&](PhysicsBody& b) { b.SetCenterOfMass(B2(local)); });
}
void Rigidbody2D::SetBullet(bool bullet) {
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetBullet(bullet); });
}

Vec2 Rigidbody2D::Position() const {
    if (!_body) return Owner().GetTransform().Position().XY();
    // The cast is needed because the sync writes to the body and the seen pose, though the caller
    // only asks for a value. With the body at x = 3 and the Transform just moved to x = 5, the
    // answer is 5.
    const_cast<Rigidbody2D*>(this)->SyncBodyFromTransform();  // a Transform moved since the step wins
    return V2(_body->Box2D()->GetPosition());
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (!_body) return;
    // Takes over a pending Transform change first, or the write-back at the end would lose it. If
    // game code turned the Transform to 90 degrees and then calls SetPosition, the body gets the
    // 90 degrees here and keeps them through the move.
    SyncBodyFromTransform();
    ForEachBody([&](PhysicsBody& b) {
        b.Box2D()->SetTransform(B2(position), b.Box2D()->GetAngle());
        b.Box2D()->SetAwake(true);
    });
    SyncTransformFromBody();
}

float Rigidbody2D::Rotation() const {
    if (!_body) return Owner().GetTransform().Rotation();
    const_cast<Rigidbody2D*>(this)->SyncBodyFromTransform();
    return _body->Box2D()->GetAngle() * RAD_TO_DEG;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!_body) return;
    // As in SetPosition, but here it is a pending move of the Transform that must survive the
    // write-back.
    SyncBodyFromTransform();
    ForEachBody([&](PhysicsBody& b) {
        b.Box2D()->SetTransform(b.Box2D()->GetPosition(), degrees * DEG_TO_RAD);
        b.Box2D()->SetAwake(true);
    });
    SyncTransformFromBody();
}

Vec2 Rigidbody2D::Velocity() const {
    return _body ? V2(_body->Box2D()->GetLinearVelocity()) : Vec2{};
}
void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!_body) return;
    // Frozen axes are zeroed rather than the call refused: with x frozen, (3, 4) becomes (0, 4).
    if (_constraints & FREEZE_POSITION_X) velocity.x = 0;
    if (_constraints & FREEZE_POSITION_Y) velocity.y = 0;
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetLinearVelocity(B2(velocity)); });
}
float Rigidbody2D::AngularVelocity() const {
    return _body ? _body->Box2D()->GetAngularVelocity() * RAD_TO_DEG : 0;
}
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // With rotation frozen the call is ignored, not turned into a zero spin.
    if (!_body || (_constraints & FREEZE_ROTATION)) return;
    ForEachBody([&](PhysicsBody& b) { b.Box2D()->SetAngularVelocity(degreesPerSecond * DEG_TO_RAD); });
}

// Without a body the vector comes back unchanged, as if unrotated. For a body at 90 degrees, local
// (1, 0) becomes world (0, 1), and GetVector turns it back.
Vec2 Rigidbody2D::GetRelativeVector(Vec2 local) const {
    return _body ? V2(_body->Box2D()->GetWorldVector(B2(local))) : local;
}
Vec2 Rigidbody2D::GetVector(Vec2 world) const {
    return _body ? V2(_body->Box2D()->GetLocalVector(B2(world))) : world;
}

// Acts at the centre of mass, so it causes no spin; the true argument wakes a sleeping body. An
// impulse of 6 on a 2 kg body adds 3 m/s. Box2D ignores forces and impulses on bodies that are not
// dynamic.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    ForEachBody([&](PhysicsBody& b) {
        if (mode == ForceMode2D::Force) {
            b.Box2D()->ApplyForceToCenter(B2(force), true);
        } else {
            b.Box2D()->ApplyLinearImpulseToCenter(B2(force), true);
        }
    });
}

// A point off the centre of mass also turns the body: a force of (0, 10) applied 2 m to the right
// of it adds a torque of 20, counter-clockwise.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    ForEachBody([&](PhysicsBody& b) {
        if (mode == ForceMode2D::Force) {
            b.Box2D()->ApplyForce(B2(force), B2(worldPoint), true);
        } else {
            b.Box2D()->ApplyLinearImpulse(B2(force), B2(worldPoint), true);
        }
    });
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    ForEachBody([&](PhysicsBody& b) {
        if (mode == ForceMode2D::Force) {
            b.Box2D()->ApplyTorque(torque, true);
        } else {
            b.Box2D()->ApplyAngularImpulse(torque, true);
        }
    });
}

void Rigidbody2D::MovePosition(Vec2 position) {
    ForEachBody([&](PhysicsBody& b) { b.MovePosition(B2(position)); });
}
void Rigidbody2D::MoveRotation(float degrees) {
    ForEachBody([&](PhysicsBody& b) { b.MoveRotation(degrees * DEG_TO_RAD); });
}

bool Rigidbody2D::IsAwake() const {
    return _body && _body->Box2D()->IsAwake();
}
void Rigidbody2D::WakeUp() {
    ForEachBody([](PhysicsBody& b) { b.Box2D()->SetAwake(true); });
}

}  // namespace zk
