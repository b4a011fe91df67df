#pragma once
// Colliders: solid or trigger shapes on an object, tagged with the object's tag and placed on the
// object's collision layer. A collider belongs to the nearest Rigidbody2D on its object or its
// ancestors; without one it gets a static body of its own at its object's pose.
//
// Shapes are given in the collider object's local frame (scaled by its Transform) plus `Offset`.
// The shape is built when the collider is enabled on an active object and removed when disabled;
// changing a property rebuilds it (its contacts end and begin again). Set the object's layer before
// adding colliders, or call RefreshFilter after changing it.
//
// A collider of scenery (with a static body of its own, or on a static or kinematic Rigidbody2D) has a
// copy in every world of the physics system; the copies follow every change. Proxy() is the shared
// world's, or the own world's of a body that has one.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace zk {

class PhysicsSystem;
class Rigidbody2D;

class Collider2D : public Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    float Friction() const { return _friction; }
    void SetFriction(float friction);  // default 0.4
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);  // default 0
    float Density() const { return _density; }
    void SetDensity(float density);  // kg per square metre, default 1
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);

    // The body this collider belongs to: its Rigidbody2D, or nullptr for a collider with a static body
    // of its own.
    Rigidbody2D* AttachedRigidbody() const { return _attached; }
    const std::string& Tag() const;
    void RefreshFilter();
    // The built shape, or nullptr while disabled or when the shape data is unusable (logged).
    const ColliderProxy* Proxy() const { return _proxy; }

  protected:
    explicit Collider2D(Vec2 offset = {}) : _offset(offset) {}

    // Where the shape goes: maps a point of the collider's local frame (offset included) into the
    // frame of the body it is attached to.
    struct Frame {
        const Transform* collider;
        Vec2 bodyPosition;
        float bodyAngleRadians;
        Vec2 offset;
        b2Vec2 ToBody(Vec2 local) const;
        std::vector<Vec2> ToBody(const std::vector<Vec2>& local) const;
        float Scale() const;  // largest absolute scale of the collider object, for radii
    };
    // Fills the subclass's shape storage and returns it, or nullptr with a logged reason.
    virtual const b2Shape* BuildShape(const Frame& frame) = 0;
    void Rebuild();

  private:
    friend class Rigidbody2D;
    friend class PhysicsSystem;
    void Build();
    void Unbuild();
    // Scenery: a copy in `world`, on `body` (the attached body's copy there) or, for a collider with a
    // static body of its own, on a new static body; and forgetting the copy of a world that ends.
    void AddCopy(PhysicsWorld& world, PhysicsBody* body = nullptr);
    void ForgetCopy(const PhysicsWorld& world);
    // A collider with a static body of its own follows its object when game code moved it.
    void SyncOwnBodyFromTransform();

    struct Copy {
        PhysicsWorld* world;
        PhysicsBody* ownBody;  // the copy of _ownBody, or nullptr on an attached body
        ColliderProxy* proxy;
    };

    PhysicsSystem* _system = nullptr;
    Rigidbody2D* _attached = nullptr;
    PhysicsBody* _ownBody = nullptr;  // the static body of a collider without Rigidbody2D
    ColliderProxy* _proxy = nullptr;
    PhysicsWorld* _world = nullptr;  // where _proxy is
    std::vector<Copy> _copies;
    bool _isTrigger = false;
    float _friction = 0.4f;
    float _bounciness = 0;
    float _density = 1;
    Vec2 _offset;
    Vec3 _seenPosition;  // own static body: the object's pose at the last sync
    float _seenRotation = 0;
};

class BoxCollider2D : public Collider2D {
  public:
    explicit BoxCollider2D(Vec2 size = {1, 1}, Vec2 offset = {}) : Collider2D(offset), _size(size) {}
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size);
    // Corner rounding radius (0: sharp); rounded corners ride over small steps.
    float EdgeRadius() const { return _edgeRadius; }
    void SetEdgeRadius(float radius);

  protected:
    const b2Shape* BuildShape(const Frame& frame) override;

  private:
    Vec2 _size;
    float _edgeRadius = 0;
    b2PolygonShape _shape;
};

class CircleCollider2D : public Collider2D {
  public:
    explicit CircleCollider2D(float radius = 0.5f, Vec2 offset = {});
    float Radius() const { return _radius; }
    void SetRadius(float radius);

  protected:
    const b2Shape* BuildShape(const Frame& frame) override;

  private:
    float _radius;
    b2CircleShape _shape;
};

// A convex polygon of 3 to 8 points (b2_maxPolygonVertices), in either winding.
class PolygonCollider2D : public Collider2D {
  public:
    explicit PolygonCollider2D(std::vector<Vec2> points = {});
    const std::vector<Vec2>& Points() const { return _points; }
    void SetPoints(std::vector<Vec2> points);

  protected:
    const b2Shape* BuildShape(const Frame& frame) override;

  private:
    std::vector<Vec2> _points;
    b2PolygonShape _shape;
};

// A line of connected edges (Box2D chain), open or closed. Loops are turned counter-clockwise so that
// they collide from outside. Open lines collide only from the right-hand side of their point order
// (Box2D 2.4): a ground line must run right to left — orient designer data with OrientOpenChain
// (shape_geometry.h) first.
class EdgeCollider2D : public Collider2D {
  public:
    explicit EdgeCollider2D(std::vector<Vec2> points = {}, bool loop = false);
    const std::vector<Vec2>& Points() const { return _points; }
    bool Loop() const { return _loop; }
    void SetPoints(std::vector<Vec2> points, bool loop);

  protected:
    const b2Shape* BuildShape(const Frame& frame) override;

  private:
    std::vector<Vec2> _points;
    bool _loop;
    b2ChainShape _shape;
};

}  // namespace zk
