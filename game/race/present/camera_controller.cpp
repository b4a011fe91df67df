/*
 * Follows one car so that it stays near a fixed viewport point, zooms with its speed and shakes
 * when it explodes. SetTarget starts the follow and the car's finish event ends it, leaving the
 * camera where it is. Each LateUpdate works from the unshaken position kept in _rest, then adds
 * the shake on top.
 */
#include "game/race/present/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/world/camera.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"
#include "game/race/smooth_damp.h"

namespace zk {

void CameraController::Awake() {
    _camera = Owner().GetComponent<Camera>();
    if (_camera != nullptr) _camera->fieldOfView = FIELD_OF_VIEW;
}

// The position without shake; before the first followed frame it is simply the transform's.
Vec3 CameraController::RestPosition() const {
    return _rest ? *_rest : Owner().GetTransform().Position();
}

void CameraController::SetTarget(Car& car) {
    _car = &car;
    _follow = true;
    _onFinish = car.OnFinishLineReached.Subscribe([this](Car&) {
        _onFinish.Reset();
        _follow = false;
    });
}

void CameraController::LateUpdate() {
    Car* car = _car.Get();
    if (!_follow || car == nullptr || _camera == nullptr) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    Transform& transform = Owner().GetTransform();
    if (_rest) transform.SetPosition(*_rest);  // the follow works from where it put the camera
    // Only the change to exploded starts a shake; the car must be seen whole again before another
    // can start.
    if (car->IsExploded() && !_wasExploded) {
        _shakeLeft = SHAKE_SECONDS;
        _shakeTime = 0;
    }
    _wasExploded = car->IsExploded();
    Vec3 carPosition = car->Owner().GetTransform().Position();
    float depth = _camera->WorldToViewportPoint(carPosition).z;
    // The world point now shown at the wanted viewport spot, at the car's depth. Shifting the
    // camera by car minus anchor brings the car there: car x 12, anchor x 10, camera x 3 gives
    // target x 5.
    Vec3 anchor = _camera->ViewportToWorldPoint({CAR_VIEWPORT_POINT.x, CAR_VIEWPORT_POINT.y, depth});
    Vec3 position = transform.Position();
    Vec3 target = position + (carPosition - anchor);
    float z =
        SmoothDamp(position.z, CameraDistanceForSpeed(car->Velocity().Length()), zoomVelocity, ZOOM_SMOOTH_TIME, dt);
    Vec3 next{SmoothDamp(position.x, target.x, velocity.x, FOLLOW_SMOOTH_TIME, dt),
              SmoothDamp(position.y, target.y, velocity.y, FOLLOW_SMOOTH_TIME, dt), z};
    // Stored before the shake is added, so the wobble never feeds into the smoothing.
    _rest = next;
    if (_shakeLeft > 0) {
        // A quick wobble that dies away; its own clock, so it is the same on every machine.
        _shakeTime += dt;
        _shakeLeft = std::max(0.0f, _shakeLeft - dt);
        // Squared falloff: with half the time left, a quarter of the amplitude remains.
        const float strength = SHAKE_AMPLITUDE * (_shakeLeft / SHAKE_SECONDS) * (_shakeLeft / SHAKE_SECONDS);
        next.x += strength * std::sin(_shakeTime * 53.0f);
        next.y += strength * std::cos(_shakeTime * 41.0f);
    }
    transform.SetPosition(next);
    if (GameObject* listener = AudioListener.Get()) listener->GetTransform().SetPosition(carPosition);
}

}  // namespace zk
