/*
 * Converts between local and world values by recursion through the parents; without a parent,
 * local values are world values. The world setters store the local value that fits the parents'
 * present state, so moving a parent later still carries the child along.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace zk {
namespace {

Vec3 RotateZ(Vec3 v, float degrees) {
    float rad = degrees * DEG_TO_RAD;
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A zero scale can't be undone, so that axis yields 0 rather than infinity or NaN.
Vec3 SafeDivide(Vec3 v, Vec3 by) {
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}

}  // namespace

const Transform* Transform::ParentTransform() const {
    GameObject* parent = _owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vec3 position) {
    const Transform* parent = ParentTransform();
    _localPosition = parent ? parent->InverseTransformPoint(position) : position;
}

// Angles add up without wrapping: 200 under a parent at 300 reads 500.
float Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->Rotation() + _localRotation : _localRotation;
}

void Transform::SetRotation(float degrees) {
    const Transform* parent = ParentTransform();
    _localRotation = parent ? degrees - parent->Rotation() : degrees;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? Vec3::Scale(parent->LossyScale(), _localScale) : _localScale;
}

// Scale, then rotate, then move: with position (10, 0), rotation 90 and scale 2, the point (1, 0)
// becomes (2, 0), (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = _localPosition + RotateZ(Vec3::Scale(local, _localScale), _localRotation);
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

// Undoes the steps in reverse order, the outermost parent first.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* parent = ParentTransform();
    Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return SafeDivide(RotateZ(inParent - _localPosition, -_localRotation), _localScale);
}

Vec3 Transform::Right() const {
    return RotateZ({1, 0, 0}, Rotation());
}
Vec3 Transform::Up() const {
    return RotateZ({0, 1, 0}, Rotation());
}

}  // namespace zk
