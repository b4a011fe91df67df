#pragma once
// A stand-in car for checking that the shipped levels can be driven and finished: one body (a box and
// two wheel circles) with a roof sensor, driven with the race's one-button rules (push on the ground,
// turn in the air after 5 steps, pads push forward, obstacles and roof landings explode and respawn at
// the last checkpoint after 50 steps, a car held in place while pushing explodes). Its driver holds the
// button on the ground and in the air presses only to bring the nose up to level. After each respawn
// it hesitates a little longer (a different share of up to 2.4 s), as people do, so that a platform it
// missed is met in another phase on the next try.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_callbacks.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/level/check_point.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_tags.h"

namespace zk::testing_support {

class TestCar : public Component, public PhysicsCallbacks {
  public:
    // Outcome, read by the test.
    bool finished = false;
    std::int64_t steps = 0;
    int explosions = 0;
    int obstacleHits = 0, roofHits = 0, stuckHits = 0;
    float furthestX = -1e9f;
    std::string lastExplosion;

    void Start() override {
        _body = Owner().GetComponent<Rigidbody2D>();
        _respawn = _body->Position();
        _respawnRotation = _body->Rotation();
        _stuckRef = _respawn;
    }

    void FixedUpdate() override {
        ++steps;
        if (_respawnWait == 0) Respawn();
        if (_respawnWait >= 0) --_respawnWait;
        if (_exploded || finished) return;
        Vec2 position = _body->Position();
        furthestX = std::max(furthestX, position.x);
        float angle = Wrapped(_body->Rotation());
        Vec2 forward = _body->GetRelativeVector({1, 0});
        Vec2 up = _body->GetRelativeVector({0, 1});
        bool onGround = _ground > 0;
        if (_hesitate > 0) {
            --_hesitate;
            return;
        }
        bool press = onGround || (angle + _body->AngularVelocity() * 0.25f < -8);
        if (press && onGround) {
            Vec2 d = _ground >= 2 ? forward - up : forward;
            if (_body->Speed() < TOP_SPEED) _body->AddForce(d * 0.02f * PUSH);
            ++_pushes;
            Vec2 local = _body->GetVector(_body->Velocity());
            if (local.x < 0) _body->SetVelocity(_body->GetRelativeVector({0, local.y}));
        } else if (press && steps - _lastGroundStep > 5) {
            _body->AddTorque(TORQUE);
        }
        if (onGround) {
            _body->SetGravityScale(0.5f);
            _lastGroundStep = steps;
        } else {
            _body->SetGravityScale(0.8f);
        }
        // Stuck: within 0.1 of one point for over a second while pushing more than 100 times.
        if ((position - _stuckRef).Length() < 0.1f) {
            if (steps - _stuckStep > 50 && _pushes > 100) Explode("stuck", stuckHits);
        } else {
            _stuckRef = position, _stuckStep = steps, _pushes = 0;
        }
    }

    void OnCollisionEnter2D(const Collision2D& c) override {
        ++_ground;
        if (c.otherTag == TAG_OBSTACLE)
            Explode("obstacle " + std::string(c.gameObject ? c.gameObject->Name() : ""), obstacleHits);
    }
    void OnCollisionExit2D(const Collision2D&) override { --_ground; }
    void OnTriggerEnter2D(const Collider2D& other) override {
        if (other.Tag() == TAG_FINISH) finished = true;
        if (other.Tag() == TAG_CHECKPOINT) {
            if (auto* cp = other.Owner().GetComponent<CheckPoint>(); cp && cp->CarStartPos) {
                _respawn = cp->CarStartPos->GetTransform().Position().XY();
                _respawnRotation = cp->CarStartPos->GetTransform().Rotation();
            }
        }
        if (other.Tag() == TAG_ACCELERATOR) {
            if (_pads == 0) _body->AddForce(_body->GetRelativeVector({1, 0}) * 10, ForceMode2D::Impulse);
            ++_pads;
        }
    }
    void OnTriggerExit2D(const Collider2D& other) override {
        if (other.Tag() == TAG_ACCELERATOR) --_pads;
    }
    void RoofTouch() {
        float a = _body->Rotation();
        while (a < 0) a += 360;
        while (a > 360) a -= 360;
        if (a > 100 && a < 250) Explode("roof", roofHits);
    }

  private:
    static constexpr float TOP_SPEED = 14, PUSH = 350, TORQUE = 3;
    static float Wrapped(float degrees) {
        float a = std::fmod(degrees, 360.0f);
        if (a > 180) a -= 360;
        if (a < -180) a += 360;
        return a;
    }
    void Explode(const std::string& why, int& counter) {
        if (_exploded || finished) return;
        _exploded = true;
        ++explosions;
        ++counter;
        lastExplosion = why;
        _body->SetConstraints(FREEZE_ALL);
        _body->SetVelocity({});
        _body->SetAngularVelocity(0);
        _body->SetType(BodyType::Kinematic);
        _respawnWait = 50;
    }
    void Respawn() {
        _body->SetType(BodyType::Dynamic);
        _body->SetPosition(_respawn);
        _body->SetRotation(_respawnRotation);
        _body->SetVelocity({});
        _body->SetAngularVelocity(0);
        _body->SetConstraints(CONSTRAINTS_NONE);
        _exploded = false;
        _hesitate = (explosions * 37) % 120;
        _stuckRef = _respawn, _stuckStep = steps, _pushes = 0;
    }

    Rigidbody2D* _body = nullptr;
    int _ground = 0, _pads = 0;
    std::int64_t _lastGroundStep = 0;
    bool _exploded = false;
    int _respawnWait = -1;
    int _hesitate = 0;
    Vec2 _respawn, _stuckRef;
    float _respawnRotation = 0;
    std::int64_t _stuckStep = 0;
    int _pushes = 0;
};

class TestRoof : public Component, public PhysicsCallbacks {
  public:
    explicit TestRoof(TestCar& car) : _car(&car) {}
    void OnTriggerStay2D(const Collider2D& other) override {
        if (other.Tag() == TAG_UNTAGGED) _car->RoofTouch();
    }

  private:
    TestCar* _car;
};

// Builds the stand-in car at `at` on the car layer.
inline TestCar& MakeTestCar(Engine& engine, Vec2 at) {
    GameObject& car = engine.CreateObject("testcar");
    car.SetLayer(LAYER_CAR);
    car.GetTransform().SetPosition(Vec3(at));
    auto& body = car.AddComponent<Rigidbody2D>();
    body.SetDrag(0.1f);
    auto& box = car.AddComponent<BoxCollider2D>(Vec2{2.0f, 0.5f}, Vec2{0, 0.1f});
    box.SetFriction(0.3f);
    for (float x : {-0.7f, 0.7f}) car.AddComponent<CircleCollider2D>(0.35f, Vec2{x, -0.25f}).SetFriction(0.2f);
    body.SetMass(1);
    body.SetCenterOfMass({0, 0});
    TestCar& driver = car.AddComponent<TestCar>();
    GameObject& roof = engine.CreateObject("roof");
    roof.SetLayer(LAYER_CAR);
    roof.SetParent(&car, false);
    roof.GetTransform().SetLocalPosition({0, 0.45f, 0});
    roof.AddComponent<BoxCollider2D>(Vec2{1.0f, 0.2f}).SetTrigger(true);
    roof.AddComponent<TestRoof>(driver);
    return driver;
}

}  // namespace zk::testing_support
