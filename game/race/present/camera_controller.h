#pragma once
// The race camera: follows the player's car so that it appears at 24 % from the left and 47 % from the
// bottom of the view, pulls back with speed (z -10.8 at rest, 0.52 further per unit of speed), and
// keeps the sound listener on the car. Stops where it is when the car finishes. On the camera object.
// Its lens is narrow enough that the car stays at least 60 px long on a 720-pixel-high screen at the
// distance of the fastest cars, and it shakes briefly when the car blows up (the shake is laid over
// the follow, never fed back into it).

#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace zk {

class Camera;
class Car;

class CameraController : public Component {
  public:
    static constexpr float FOLLOW_SMOOTH_TIME = 0.1f;
    static constexpr float ZOOM_SMOOTH_TIME = 0.7f;
    static constexpr Vec2 CAR_VIEWPORT_POINT{0.24f, 0.47f};
    static constexpr float FIELD_OF_VIEW = 36;  // vertical, degrees
    static constexpr float SHAKE_SECONDS = 0.4f;
    static constexpr float SHAKE_AMPLITUDE = 0.3f;  // world units at the start of a shake

    void Awake() override;
    void LateUpdate() override;

    // Follows `car` until it crosses the finish.
    void SetTarget(Car& car);
    // The object the sound listener sits on (kept on the car).
    Ref<GameObject> AudioListener;
    bool IsFollowing() const { return _follow; }
    bool IsShaking() const { return _shakeLeft > 0; }
    // Where the follow has the camera, without the shake.
    Vec3 RestPosition() const;

  private:
    Vec3 velocity;
    float zoomVelocity = 0;
    bool _follow = false;
    bool _wasExploded = false;
    float _shakeLeft = 0;  // seconds
    float _shakeTime = 0;
    std::optional<Vec3> _rest;
    Camera* _camera = nullptr;
    Ref<Car> _car;
    Subscription _onFinish;
};

}  // namespace zk
