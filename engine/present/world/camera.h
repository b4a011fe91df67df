#pragma once
// The perspective camera of the race: it sits at its object's world position (z usually negative)
// and looks along +z; rotation is not applied. World and viewport conversions work at a depth (the
// distance along +z from the camera), like the race camera's follow rule needs.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/gfx/affine.h"

namespace zk {

class Engine;

// A snapshot of a camera's projection for one frame's drawing.
struct CameraView {
    Vec3 position;
    float fieldOfView = 60;  // vertical, degrees
    int pixelWidth = 1280;
    int pixelHeight = 720;

    float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    // Pixels per world unit on the plane `depth` ahead of the camera.
    float PixelsPerUnit(float depth) const;
    // Maps the world plane at world `z` (x, y) to output pixels (y down).
    gfx::Affine2 PlaneToPixels(float z) const;
};

class Camera : public Component {
  public:
    // Vertical field of view in degrees (default 60).
    float fieldOfView = 60;
    // Planes nearer than this or farther than farClip are not drawn (world units along +z).
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.36f, 0.67f, 0.94f, 1};

    void OnEnable() override;
    void OnDisable() override;

    // The camera tagged "MainCamera", else the first enabled one; null without cameras.
    static Camera* Main(Engine& engine);

    // Width over height of the output (the screen's, or SetAspect's for tests).
    float Aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }

    // (x, y) in 0..1 from the bottom-left of the view, z the depth ahead of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point at viewport (x, y) and depth z.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // Screen pixels (bottom-left origin), z the depth.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    CameraView View() const;

  private:
    float _aspectOverride = 0;
};

}  // namespace zk
