#pragma once
// A 2D rigid body on its object. The object's Transform follows the body after every physics step; a
// Transform moved by game code between steps moves the body before the next one (a teleport).
//
// Units: metres, seconds, degrees (rotation counter-clockwise about z), kilograms, newtons.
// Colliders on this object and on its children (that have no Rigidbody2D of their own) belong to it.
//
// A body made static or kinematic is scenery: it has a copy in every world of the physics system
// (physics_system.h), and every change made here reaches all copies. A dynamic body lives in the shared
// world until StartOwnWorld moves it into a world of its own.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace zk {

class Collider2D;
class PhysicsSystem;

enum class ForceMode2D {
    Force,    // continuous: newtons, applied over the next step
    Impulse,  // instantaneous: newton-seconds, changes the velocity at once
};

// Freezing flags; combine with |.
enum RigidbodyConstraints2D : unsigned {
    CONSTRAINTS_NONE = 0,
    FREEZE_POSITION_X = 1,
    FREEZE_POSITION_Y = 2,
    FREEZE_POSITION = 3,
    FREEZE_ROTATION = 4,
    FREEZE_ALL = 7,
};

class Rigidbody2D : public Component {
  public:
    explicit Rigidbody2D(BodyType type = BodyType::Dynamic) : _initialType(type) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    BodyType Type() const;
    // Changing the type ends the body's contacts (reported with the next step); a kinematic body meets
    // only dynamic ones.
    void SetType(BodyType type);

    float GravityScale() const;
    void SetGravityScale(float scale);
    // Linear and angular drag (Box2D damping), per second. Defaults 0 and 0.05.
    float Drag() const;
    void SetDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);
    unsigned Constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);

    // Mass in kilograms. Without SetMass it comes from the colliders' densities.
    float Mass() const;
    void SetMass(float mass);
    // Rotational inertia about the body's origin (kg·m²), from the colliders and the mass settings.
    float Inertia() const;
    // Centre of mass in the body's local frame. Without SetCenterOfMass it is the colliders' centroid.
    Vec2 CenterOfMass() const;
    void SetCenterOfMass(Vec2 local);
    // Continuous collision detection against other moving bodies (fast, small bodies).
    void SetBullet(bool bullet);

    Vec2 Position() const;
    // Moves the body and its Transform at once (a teleport: no carrying, contacts update next step).
    void SetPosition(Vec2 position);
    float Rotation() const;  // degrees, not wrapped to one turn
    void SetRotation(float degrees);
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float Speed() const { return Velocity().Length(); }
    // Local direction to world, and world direction to local (rotation only).
    Vec2 GetRelativeVector(Vec2 local) const;
    Vec2 GetVector(Vec2 world) const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Newton-metres (Force) or newton-metre-seconds (Impulse), counter-clockwise positive.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Kinematic moves: during the next step the body travels to the position (turns to the rotation),
    // carrying dynamic bodies that rest on it; it stands still afterwards unless moved again. Kinematic
    // bodies only (logged and ignored otherwise).
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    bool IsAwake() const;
    void WakeUp();

    // Moves this dynamic body into a new world of its own, holding nothing else that moves (the body's
    // state and colliders go with it; a world it had before ends). Its contacts start afresh there: those
    // it had end without exit events, and the touching scenery begins again with the next step.
    void StartOwnWorld();
    // Static or kinematic from the start: copied into every world.
    bool IsScenery() const { return _initialType != BodyType::Dynamic; }

    // The world body (the shared world's copy for scenery); nullptr before Awake and after destruction.
    PhysicsBody* Body() const { return _body; }

  private:
    friend class Collider2D;
    friend class PhysicsSystem;
    void Attach(Collider2D* collider);
    void Detach(Collider2D* collider);
    // Writes the body's pose into the Transform after a step.
    void SyncTransformFromBody();
    // Moves the body when game code moved the Transform since the last sync.
    void SyncBodyFromTransform();
    void RememberTransform();
    // Scenery: a copy of the body and its colliders in another world, and forgetting one whose world ends.
    void AddCopy(PhysicsWorld& world);
    void ForgetCopy(const PhysicsWorld& world);
    // Calls `change` on the body and every copy of it.
    template <typename F>
    void ForEachBody(F&& change) {
        if (!_body) return;
        change(*_body);
        for (const Copy& copy : _copies) change(*copy.body);
    }

    struct Copy {
        PhysicsWorld* world;
        PhysicsBody* body;
    };

    BodyType _initialType;
    PhysicsSystem* _system = nullptr;
    PhysicsBody* _body = nullptr;
    std::vector<Copy> _copies;
    PhysicsWorld* _ownWorld = nullptr;  // made by StartOwnWorld
    unsigned _constraints = CONSTRAINTS_NONE;
    std::vector<Collider2D*> _colliders;
    Vec3 _seenPosition;
    float _seenRotation = 0;
};

}  // namespace zk
