#pragma once
// Position, rotation (degrees about z) and scale of a GameObject, local to its parent. World values are
// computed through the parent chain on every call (hierarchies are shallow; nothing to keep in sync).
// Non-uniform parent scale with rotation is treated as scale-then-rotate per level (no shear).

#include "engine/core/math.h"

namespace zk {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 position) { _localPosition = position; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 scale) { _localScale = scale; }

    // World-space values.
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    float Rotation() const;
    void SetRotation(float degrees);
    // Product of the scales up the chain.
    Vec3 LossyScale() const;

    // Local point to world, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Unit x and y axes of this transform in world space.
    Vec3 Right() const;
    Vec3 Up() const;
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

  private:
    const Transform* ParentTransform() const;

    GameObject* _owner;
    Vec3 _localPosition;
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
};

}  // namespace zk
