/*
 * Turns collider components into Box2D fixtures and keeps them in step with their objects.
 * Enabling runs Build(), which picks the body to sit on, asks the subclass's BuildShape() for
 * geometry in that body's frame, creates the collider in the body's world and then copies scenery
 * into other worlds; Unbuild() takes it down again. Property setters go through Rebuild(), so a
 * change replaces the fixture instead of editing it. Awake() has to come first, since Build() and
 * Unbuild() do nothing while `_system` is null.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/shape_geometry.h"

namespace zk {

namespace {

// The nearest living Rigidbody2D on the object or its ancestors.
Rigidbody2D* BodyFor(GameObject& object) {
    // The search starts at the object itself. A Rigidbody2D without a built body, or one being
    // destroyed, is passed over and the walk goes on to the parent.
    for (GameObject* o = &object; o; o = o->Parent()) {
        if (Rigidbody2D* body = o->GetComponent<Rigidbody2D>(); body && body->Body() && !body->IsBeingDestroyed()) {
            return body;
        }
    }
    return nullptr;
}

std::vector<b2Vec2> ToBox2D(const std::vector<Vec2>& points) {
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.emplace_back(p.x, p.y);
    return out;
}

}  // namespace

// Applies the offset in the collider's local frame, goes to world space, then undoes the body's
// translation and rotation. For a body at (2, 0) turned by 90 degrees, the world point (2, 1)
// gives d = (0, 1), c = 0, s = 1 and the result (1, 0).
b2Vec2 Collider2D::Frame::ToBody(Vec2 local) const {
    Vec2 world = collider->TransformPoint(Vec3(local + offset)).XY();
    Vec2 d = world - bodyPosition;
    float c = std::cos(bodyAngleRadians), s = std::sin(bodyAngleRadians);
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
}

std::vector<Vec2> Collider2D::Frame::ToBody(const std::vector<Vec2>& local) const {
    std::vector<Vec2> points;
    points.reserve(local.size());
    for (Vec2 p : local) {
        b2Vec2 b = ToBody(p);
        points.emplace_back(b.x, b.y);
    }
    return points;
}

// A radius is one number for both axes, so the larger scale counts and mirroring is ignored: (-2,
// 1) gives 2.
float Collider2D::Frame::Scale() const {
    Vec3 s = collider->LossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}

void Collider2D::Awake() {
    _system = &PhysicsSystem::Of(GetEngine());
}

void Collider2D::OnEnable() {
    Build();
}
void Collider2D::OnDisable() {
    Unbuild();
}
void Collider2D::OnDestroy() {
    Unbuild();
}

const std::string& Collider2D::Tag() const {
    return Owner().Tag();
}

void Collider2D::Rebuild() {
    Unbuild();
    if (IsActiveAndEnabled() && !IsBeingDestroyed()) Build();
}

void Collider2D::Build() {
    if (_proxy || !_system) return;
    PhysicsWorld* world = &_system->World();
    Frame frame{&Owner().GetTransform(), {}, 0, _offset};
    PhysicsBody* body = nullptr;
    if (Rigidbody2D* rigidbody = BodyFor(Owner())) {
        const Transform& bt = rigidbody->Owner().GetTransform();
        frame.bodyPosition = bt.Position().XY();
        frame.bodyAngleRadians = bt.Rotation() * DEG_TO_RAD;
        body = rigidbody->Body();
        world = &body->World();
        _attached = rigidbody;
    } else {
        const Transform& t = Owner().GetTransform();
        frame.bodyPosition = t.Position().XY();
        frame.bodyAngleRadians = t.Rotation() * DEG_TO_RAD;
        BodySettings settings;
        settings.type = BodyType::Static;
        settings.position = {frame.bodyPosition.x, frame.bodyPosition.y};
        settings.angleRadians = frame.bodyAngleRadians;
        _ownBody = world->CreateBody(settings);
        body = _ownBody;
        // Remembering the pose the body was created with lets SyncOwnBodyFromTransform() skip it
        // until the object moves.
        _seenPosition = t.Position();
        _seenRotation = t.Rotation();
    }
    const b2Shape* shape = body ? BuildShape(frame) : nullptr;
    if (shape) {
        ColliderSettings settings;
        settings.isTrigger = _isTrigger;
        settings.density = _density;
        settings.friction = _friction;
        settings.restitution = _bounciness;
        settings.layer = Owner().Layer();
        settings.user = this;
        settings.tag = Owner().Tag();
        _proxy = world->CreateCollider(body, *shape, settings);
    }
    // Neither Attach() nor Register() has run yet and `_world` is unset, so a static body made
    // above is all there is to release.
    if (!_proxy) {
        // Nothing to collide with: give back what was taken.
        if (_ownBody) world->DestroyBody(_ownBody);
        _ownBody = nullptr;
        _attached = nullptr;
        return;
    }
    _world = world;
    if (_attached) {
        _attached->Attach(this);
        for (const Rigidbody2D::Copy& copy : _attached->_copies) AddCopy(*copy.world, copy.body);
    }
    if (_ownBody) {
        _system->Register(this);
        for (PhysicsWorld* other : _system->OwnWorlds()) AddCopy(*other);
    }
}

// For a collider with its own static body the `body` argument is ignored and a new body is made
// like the original; otherwise a null `body` means no copy. The copy is recorded only when its
// proxy exists, and a body made in vain is destroyed again.
void Collider2D::AddCopy(PhysicsWorld& world, PhysicsBody* body) {
    if (!_proxy) return;
    PhysicsBody* ownBody = nullptr;
    if (_ownBody) {
        ownBody = world.CreateBodyLike(*_ownBody);
        body = ownBody;
    }
    ColliderProxy* proxy = body ? world.CreateColliderLike(body, *_proxy) : nullptr;
    if (!proxy) {
        if (ownBody) world.DestroyBody(ownBody);
        return;
    }
    _copies.push_back({&world, ownBody, proxy});
}

// Drops only the record, since the world is about to go and takes its bodies and proxies along.
// Without this, Unbuild() would later call into a world that no longer exists.
void Collider2D::ForgetCopy(const PhysicsWorld& world) {
    std::erase_if(_copies, [&](const Copy& copy) { return copy.world == &world; });
}

void Collider2D::SyncOwnBodyFromTransform() {
    if (!_ownBody) return;
    const Transform& t = Owner().GetTransform();
    Vec3 p = t.Position();
    float r = t.Rotation();
    if (p.x == _seenPosition.x && p.y == _seenPosition.y && r == _seenRotation) return;
    _ownBody->Box2D()->SetTransform({p.x, p.y}, r * DEG_TO_RAD);
    for (const Copy& copy : _copies) copy.ownBody->Box2D()->SetTransform({p.x, p.y}, r * DEG_TO_RAD);
    _seenPosition = p;
    _seenRotation = r;
}

// Runs on disable and on destroy, so it clears what it releases and a second call finds nothing to
// do. Proxies go before the bodies that carry them, and `_world` is cleared last because both are
// destroyed through it.
void Collider2D::Unbuild() {
    if (!_system) return;
    for (const Copy& copy : _copies) {
        if (copy.proxy->fixture) copy.proxy->tag = Owner().Tag();
        copy.world->DestroyCollider(copy.proxy);
        if (copy.ownBody) copy.world->DestroyBody(copy.ownBody);
    }
    _copies.clear();
    if (_proxy) {
        if (_proxy->fixture) _proxy->tag = Owner().Tag();  // the name events about it will carry
        _world->DestroyCollider(_proxy);
        _proxy = nullptr;
    }
    if (_attached) _attached->Detach(this);
    _attached = nullptr;
    if (_ownBody) {
        _world->DestroyBody(_ownBody);
        _ownBody = nullptr;
        _system->Unregister(this);
    }
    _world = nullptr;
}

// Changes the layer in place, without the ended and restarted contacts of a Rebuild(). While
// unbuilt there is nothing to update, as Build() reads the layer afresh.
void Collider2D::RefreshFilter() {
    if (_proxy) _world->SetColliderLayer(_proxy, Owner().Layer());
    for (const Copy& copy : _copies) copy.world->SetColliderLayer(copy.proxy, Owner().Layer());
}

void Collider2D::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    Rebuild();
}
void Collider2D::SetFriction(float friction) {
    _friction = friction;
    Rebuild();
}
void Collider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    Rebuild();
}
void Collider2D::SetDensity(float density) {
    _density = density;
    Rebuild();
}
void Collider2D::SetOffset(Vec2 offset) {
    _offset = offset;
    Rebuild();
}

// ---- shapes ----

void BoxCollider2D::SetSize(Vec2 size) {
    _size = size;
    Rebuild();
}
void BoxCollider2D::SetEdgeRadius(float radius) {
    _edgeRadius = radius < 0 ? 0 : radius;
    Rebuild();
}

const b2Shape* BoxCollider2D::BuildShape(const Frame& frame) {
    Vec2 h = _size * 0.5f;
    // Written as a negated greater-than so that NaN is refused too; a plain less-than would let it
    // through.
    if (!(h.x > b2_linearSlop) || !(h.y > b2_linearSlop)) {
        log::Error("physics: box collider on \"{}\" has size {}x{}; too small", Owner().Name(), _size.x, _size.y);
        return nullptr;
    }
    // Rounded corners shrink the core box so that the outline keeps the given size.
    float r = std::min({_edgeRadius, h.x - b2_linearSlop, h.y - b2_linearSlop});
    // Size 2x1 with edge radius 0.1 gives h = (1, 0.5) and a core of (0.9, 0.4); at scale 1 the
    // radius brings the outline back to 1 and 0.5.
    Vec2 core{h.x - r, h.y - r};
    b2Vec2 corners[4] = {frame.ToBody({-core.x, -core.y}), frame.ToBody({core.x, -core.y}),
                         frame.ToBody({core.x, core.y}), frame.ToBody({-core.x, core.y})};
    _shape.Set(corners, 4);
    // `_shape` is reused from one build to the next, so the sharp case must put Box2D's default
    // radius back after a rounded one.
    _shape.m_radius = r > 0 ? r * frame.Scale() : b2_polygonRadius;
    return &_shape;
}

CircleCollider2D::CircleCollider2D(float radius, Vec2 offset) : Collider2D(offset), _radius(radius) {}

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    Rebuild();
}

const b2Shape* CircleCollider2D::BuildShape(const Frame& frame) {
    // Scaled before the test, so the radius is judged at the size Box2D will see: 0.5 on an object
    // scaled by (3, 2) becomes 1.5.
    float r = _radius * frame.Scale();
    if (!(r > b2_linearSlop)) {
        log::Error("physics: circle collider on \"{}\" has radius {}; too small", Owner().Name(), _radius);
        return nullptr;
    }
    _shape.m_p = frame.ToBody({0, 0});
    _shape.m_radius = r;
    return &_shape;
}

PolygonCollider2D::PolygonCollider2D(std::vector<Vec2> points) : _points(std::move(points)) {}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    Rebuild();
}

const b2Shape* PolygonCollider2D::BuildShape(const Frame& frame) {
    // Mapping comes first because a scale that is negative on one axis reverses the winding;
    // orienting before it would be undone.
    std::vector<Vec2> points = frame.ToBody(_points);
    WeldPoints(points, true);
    OrientLoop(points);
    std::string problem = ShapeProblem(points, "polygon");
    if (!problem.empty()) {
        log::Error("physics: polygon collider on \"{}\" {}", Owner().Name(), problem);
        return nullptr;
    }
    std::vector<b2Vec2> body = ToBox2D(points);
    _shape.Set(body.data(), int(body.size()));
    return &_shape;
}

EdgeCollider2D::EdgeCollider2D(std::vector<Vec2> points, bool loop) : _points(std::move(points)), _loop(loop) {}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points, bool loop) {
    _points = std::move(points);
    _loop = loop;
    Rebuild();
}

const b2Shape* EdgeCollider2D::BuildShape(const Frame& frame) {
    std::vector<Vec2> points = frame.ToBody(_points);
    WeldPoints(points, _loop);
    if (_loop) OrientLoop(points);
    std::string problem = ShapeProblem(points, _loop ? "loop" : "chain");
    if (!problem.empty()) {
        log::Error("physics: edge collider on \"{}\" {}", Owner().Name(), problem);
        return nullptr;
    }
    std::vector<b2Vec2> body = ToBox2D(points);
    // Box2D asserts that a chain is empty before it is filled, and after a rebuild this shape
    // still holds the earlier vertices.
    _shape.Clear();
    if (_loop) {
        _shape.CreateLoop(body.data(), int(body.size()));
    } else {
        // Ghost vertices continue the end edges straight on, so a body rolling off an end meets no bump.
        b2Vec2 before = body[0] + (body[0] - body[1]);
        // A line ending (1, 0), (0, 0) gets the ghost vertex (-1, 0). Both ghosts need at least
        // two points to work from.
        b2Vec2 after = body.back() + (body.back() - body[body.size() - 2]);
        _shape.CreateChain(body.data(), int(body.size()), before, after);
    }
    return &_shape;
}

}  // namespace zk
