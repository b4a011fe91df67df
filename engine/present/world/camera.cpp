/*
 * Converts between world, viewport and pixel coordinates for a perspective camera that looks
 * straight along +z. All the conversions rest on one quantity, the half height of the view at a
 * depth: depth × tan(half the vertical field of view). Drawing goes through the CameraView
 * snapshot that View() fills, while the point conversions read the live transform. A camera is
 * registered with the PresentSystem while enabled, and the output size comes from that system when
 * there is one.
 */
#include "engine/present/world/camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"

namespace zk {

namespace {

// Keeps a divisor away from zero without changing its sign: 0 becomes 1e-6 and -1e-9 becomes
// -1e-6.
float SafeDepth(float depth) {
    return std::fabs(depth) < 1e-6f ? (depth < 0 ? -1e-6f : 1e-6f) : depth;
}

}  // namespace

float CameraView::PixelsPerUnit(float depth) const {
    float half = SafeDepth(depth) * std::tan(fieldOfView * DEG_TO_RAD / 2);
    // At depth 10 with a 60 degree view the half height is about 5.77 units, so 720 pixels give
    // 360 / 5.77, about 62 pixels per unit.
    return static_cast<float>(pixelHeight) / 2 / half;
}

gfx::Affine2 CameraView::PlaneToPixels(float z) const {
    float k = PixelsPerUnit(z - position.z);
    float w = static_cast<float>(pixelWidth);
    float h = static_cast<float>(pixelHeight);
    // The camera's own x and y land on the centre of the output. The vertical scale is negative
    // because world y points up and pixel y points down.
    return {k, 0, 0, -k, w / 2 - position.x * k, h / 2 + position.y * k};
}

void Camera::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Register(this);
    }
}

void Camera::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Unregister(this);
    }
}

Camera* Camera::Main(Engine& engine) {
    auto* system = engine.GetSystem<PresentSystem>();
    return system != nullptr ? system->MainCamera() : nullptr;
}

float Camera::Aspect() const {
    if (_aspectOverride > 0) {
        return _aspectOverride;
    }
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        return static_cast<float>(system->ScreenWidth()) / static_cast<float>(system->ScreenHeight());
    }
    return 16.0f / 9.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 relative = world - Owner().GetTransform().Position();
    float depth = relative.z;
    float half = SafeDepth(depth) * std::tan(fieldOfView * DEG_TO_RAD / 2);
    // Half a view height above the camera gives y = 1. A point behind the camera has a negative
    // half height, so its x and y come out mirrored about the centre; callers can tell by the
    // negative z.
    return {0.5f + relative.x / (2 * half * Aspect()), 0.5f + relative.y / (2 * half), depth};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec3 position = Owner().GetTransform().Position();
    // Nothing divides by the depth here, so it is used as it is: depth 0 gives the camera's own
    // position.
    float half = viewport.z * std::tan(fieldOfView * DEG_TO_RAD / 2);
    return {position.x + (viewport.x - 0.5f) * 2 * half * Aspect(), position.y + (viewport.y - 0.5f) * 2 * half,
            position.z + viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    CameraView view = View();
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(view.pixelWidth), v.y * static_cast<float>(view.pixelHeight), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    CameraView view = View();
    return ViewportToWorldPoint(
        {screen.x / static_cast<float>(view.pixelWidth), screen.y / static_cast<float>(view.pixelHeight), screen.z});
}

CameraView Camera::View() const {
    CameraView view;
    view.position = Owner().GetTransform().Position();
    view.fieldOfView = fieldOfView;
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        view.pixelWidth = system->ScreenWidth();
        view.pixelHeight = system->ScreenHeight();
    }
    if (_aspectOverride > 0) {
        // The height stays and the width follows the override, rounded to the nearest pixel: 720
        // high at an aspect of 2 gives 1440. An override of 0 or less counts as unset.
        view.pixelWidth = static_cast<int>(static_cast<float>(view.pixelHeight) * _aspectOverride + 0.5f);
    }
    return view;
}

}  // namespace zk
