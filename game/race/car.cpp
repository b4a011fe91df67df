/*
 * Runs one car through a race in fixed steps. Button presses, a ghost's replay and physics
 * callbacks only change flags and counters between steps; FixedUpdate then turns them into pushes,
 * torque, boost, respawns and samples in a set order. The contact count decides between driving
 * and turning, and _inputBlocked gates input from before the start, through an explosion, to after
 * the finish. Awake must find the body and helpers first, Start then notes the pose to return to,
 * and StartCar lets the car loose. An explosion starts a countdown that FixedUpdate ends by
 * placing the car at its last checkpoint.
 */
#include "game/race/car.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/ghost_record.h"
#include "common/wire/match_dto.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/car_effects.h"
#include "game/race/car_stuck_detector.h"
#include "game/race/level/check_point.h"
#include "game/race/level/finish_point.h"
#include "game/race/level/level_tags.h"
#include "game/race/replay_controller.h"

namespace zk {

// Race steps are the engine's fixed steps: a record counted in one must read the same in the other.
static_assert(Time::FIXED_DELTA * STEPS_PER_SECOND == std::chrono::seconds(1),
              "the engine's fixed step and the records' step rate disagree");

namespace {

// The turn between two rotations, 0 to 180 degrees, whatever the number of whole turns between them.
float AngleBetween(float aDegrees, float bDegrees) {
    // fmod keeps the sign of its first operand, so a negative rest is lifted by 360 before
    // folding. For 5 and 355 the rest is -350, which becomes 10; for 355 and 5 it is 350, which
    // folds to 10 as well.
    float delta = std::fmod(aDegrees - bDegrees, 360.0f);
    if (delta < 0) delta += 360.0f;
    return delta > 180.0f ? 360.0f - delta : delta;
}

// Must stay above the ghosts' values, which are order * 2 + 6: ghost 0 gets 6 and ghost 6 gets 18,
// while an eighth ghost would tie at 20.
constexpr int MY_CAR_DRAWING_ORDER_RAISE = 20;

}  // namespace

Car::Car(CarTemplate model) : _model(std::move(model)) {}

void Car::Awake() {
    _body = Owner().GetComponent<Rigidbody2D>();
    _replay = Owner().GetComponent<ReplayController>();
    _stuckDetector = Owner().GetComponent<CarStuckDetector>();
    if (_stuckDetector != nullptr) {
        // The callback captures this, so the subscription is held as a member and goes away with
        // the car.
        _stuckSubscription = _stuckDetector->OnStuckDetected.Subscribe([this] { ExplodeCar(); });
    }
    if (_body == nullptr) {
        log::Error("Car {} on \"{}\" has no Rigidbody2D; it cannot drive", _model.CarId, Owner().Name());
        return;
    }
    _body->SetCenterOfMass({0, 0});
    // Out of the physics until the start: a car waits where it was placed, however long the countdown.
    _body->SetEnabled(false);
}

// Until a checkpoint is touched, the respawn pose is the start pose. The car must already stand in
// its place when this runs.
void Car::Start() {
    _lastCheckPointPosition = _startPosition = Position();
    _lastCheckpointRotation = _startRotation = RotationDegrees();
}

// Call after SetEffects and Awake: a null _effects or _stuckDetector is skipped silently and not
// made up for later.
void Car::SetAsMyCar() {
    _isMyCar = true;
    if (_effects != nullptr) _effects->SetBodyDrawingOrder(MY_CAR_DRAWING_ORDER_RAISE);
    if (_stuckDetector != nullptr) _stuckDetector->Activate();
}

void Car::InitOpponent(const OpponentDTO& opponent, int order, Car* /*myCar*/) {
    if (_effects != nullptr) {
        _effects->SetBodyDrawingOrder(order * 2 + 6);
        _effects->MuteEngineSound();
    }
    // Set before the record is read, so a car with a bad record still counts as a ghost.
    _isReplayPlaying = true;
    GhostRecordReadResult read = ReadGhostRecord(opponent.record);
    for (const std::string& problem : read.problems) {
        log::Warning("Ghost record of \"{}\": {}; playing what is well formed", opponent.nickname, problem);
    }
    PlayRecord(read.record);
}

// Only hands the record over. FixedUpdate consults the replay while _isReplayPlaying is set, which
// InitOpponent does before calling this.
void Car::PlayRecord(const RecordDTO& record) {
    if (_replay == nullptr) {
        log::Error("Car {} has no ReplayController; the ghost stays at the start", _model.CarId);
        return;
    }
    _replay->PlayRecord(record, *this);
}

void Car::PlayInputs(const RecordDTO& record) {
    if (_replay == nullptr) {
        log::Error("Car {} has no ReplayController; it cannot play inputs", _model.CarId);
        return;
    }
    _isReplayPlaying = true;
    _replay->PlayRecord(record, *this, false);
}

void Car::StartCar() {
    _inputBlocked = false;
    _startTrigger = true;
    if (_body == nullptr) return;
    // Each car races in a physics world of its own, made now from the level as it stands (its moving
    // parts start in this same frame): from its start step on a car's run depends on its inputs alone,
    // never on the other cars, so a run can be raced again from its record, alone, and come out the same.
    _body->SetEnabled(true);
    _body->StartOwnWorld();
    _touchGroundCount = 0;  // its contacts start afresh in the new world
    _touchAcceleratorCount = 0;
    // It starts standing: a press held from the countdown turns it only after ROTATE_WAIT_FRAME steps in the
    // air, however many steps the countdown lasted.
    _lastGroundFrame = FixedFrameCount;
    // The stuck test's reference is the start, not the placing, whose distance in time the countdown sets.
    if (_stuckDetector != nullptr && _stuckDetector->IsActivated()) _stuckDetector->Activate();
}

// Takes effect in the next step. A press and release that both fall between two steps cancel out
// and are not reported.
void Car::InputDown() {
    _pressing = true;
}

// The fade does nothing unless _isAccelerating is still true, so the flag is cleared last.
void Car::InputUp() {
    StopBoostFlame();
    FadeEngineSoundOut();
    _pressing = false;
    _isAccelerating = false;
}

int Car::BoostCapacityFrames() const {
    return static_cast<int>(_stats.boostStorage * static_cast<float>(STEPS_PER_SECOND));
}

Vec2 Car::Position() const {
    return _body != nullptr ? _body->Position() : Vec2{};
}
Vec2 Car::Velocity() const {
    return _body != nullptr ? _body->Velocity() : Vec2{};
}
float Car::RotationDegrees() const {
    return _body != nullptr ? _body->Rotation() : 0.0f;
}

// The order of this step is what recorded runs depend on; keep it.
void Car::FixedUpdate() {
    if (_body == nullptr) return;

    // 1. Step events.
    if (_startTrigger) {
        // A _startFrame of 0 also means not started, so the count must be above 0 by the start
        // step for input and samples to be reported.
        _startFrame = FixedFrameCount;
        OnCarStart.Invoke(FixedFrameCount);
    }
    // Comes after the start frame is set, so a button held since the countdown is reported in the
    // start step itself.
    if (_startFrame > 0 && _pressing != _lastPressState) {
        OnInputStateChanged.Invoke(FixedFrameCount, _pressing);
        _lastPressState = _pressing;
    }

    // 2. Input.
    if (_isReplayPlaying && _startFrame > 0 && _replay != nullptr) _replay->SetInput(FixedFrameCount - _startFrame);
    if (!_inputBlocked) {
        if (_startTrigger) {
            _startTrigger = false;  // the start step pushes nothing
        } else if (_pressing) {
            if (_touchGroundCount >= 1) {
                // Must precede DrivePush, which sets _isAccelerating; with the flag already set
                // the sound would not start.
                StartEngineSound();
                DrivePush(_touchGroundCount);
            } else {
                StopBoostFlame();
                // With the last ground step at 100, steps 101 to 105 give differences of 1 to 5
                // and do not turn the car; step 106 is the first to apply torque.
                if (FixedFrameCount - _lastGroundFrame > ROTATE_WAIT_FRAME) {
                    FadeEngineSoundOut();
                    _isAccelerating = false;
                    _body->AddTorque(_model.Torque);
                }
            }
        }
    }

    // 3. Respawn countdown.
    if (_respawnWaitFixedFrameCount == 0) Respawn();
    // An explosion sets 50, so the 51st step after it sees 0 and respawns. The count then runs on
    // below zero, where it triggers nothing, and the floor keeps it from overflowing.
    if (_respawnWaitFixedFrameCount > INT_MIN) --_respawnWaitFixedFrameCount;

    // 4. Ground or air.
    if (_touchGroundCount >= 1) {
        _body->SetGravityScale(GROUND_GRAVITY_SCALE);
        _lastGroundFrame = FixedFrameCount;
        if (_isAccelerating) {
            Vec2 forward = _body->GetRelativeVector({1, 0});
            Vec2 up = _body->GetRelativeVector({0, 1});
            Vec2 velocity = _body->Velocity();
            // Removes the backward part of the motion and keeps the part along the car's up axis:
            // a level car moving at (-3, 2) is left with (0, 2). Without the throttle a car may
            // still roll back.
            if (Vec2::Dot(velocity, forward) < 0) _body->SetVelocity(up * Vec2::Dot(velocity, up));
        }
        // One contact leaves the flip progress alone; it takes two to clear it.
        if (deltaRotate > 0 && _touchGroundCount >= 2) {
            deltaRotate = 0;
            _rotateCount = 0;
            lastRotation = 0;
        }
    } else {
        _body->SetGravityScale(AIR_GRAVITY_SCALE);
        float rotation = _body->Rotation();
        // The angle is unsigned, so turning either way adds to the sum.
        deltaRotate += AngleBetween(rotation, lastRotation);
        // A sum of 345 plus a turn of 8 gives 353: one flip, with 3 degrees carried over. One
        // check per step is enough, since a step adds at most 180.
        if (deltaRotate > FLIP_DEGREES) {
            BoostFrame = std::min(BoostFrame + FLIP_BOOST_FRAMES, BoostCapacityFrames());
            ++_rotateCount;
            deltaRotate -= FLIP_DEGREES;
            if (_isMyCar && _effects != nullptr) _effects->ShowFlipCount(_rotateCount, Position());
        }
        lastRotation = rotation;
    }

    // 5. Samples.
    if (_startFrame > 0) {
        int raceStep = FixedFrameCount - _startFrame;
        if (raceStep > 0 && raceStep % GHOST_SAMPLE_STEPS == 0) {
            // Sent before SetPosition, so listeners get the state the car reached by itself, not
            // one taken from the record.
            OnCarTransformSave.Invoke(_body->Position(), _body->Velocity(), _body->Rotation());
            if (_isReplayPlaying && _replay != nullptr) _replay->SetPosition(*_body, raceStep);
        }
    }

    // 6.
    ++FixedFrameCount;
}

void Car::DrivePush(int contacts) {
    _isAccelerating = true;
    if (_stuckDetector != nullptr) _stuckDetector->ForceAdded();
    float top = _stats.speed;
    float push = _stats.acceleration;
    // Boost needs two contacts as well as stock. A step is spent even if the speed check below
    // then withholds the push.
    if (contacts >= 2 && BoostFrame >= 1) {
        --BoostFrame;
        if (_effects != nullptr) _effects->PlayBoostFlame();
        top *= _stats.boostForce;
        push *= _stats.boostForce;
    } else {
        StopBoostFlame();
    }
    // Only withholds the push; a car that is faster than its top speed is not braked.
    if (_body->Speed() >= top) return;
    Vec2 direction = _body->GetRelativeVector({1, 0});
    // With two contacts the push also points down into the ground, (1, -1) in the car's own axes.
    // The forward part stays the same as with one contact.
    if (contacts >= 2) direction = direction - _body->GetRelativeVector({0, 1});
    _body->AddForce(direction * GetEngine().GetTime().FixedDeltaTime() * push);
}

void Car::StartEngineSound() {
    if (_isAccelerating) return;
    if (_effects != nullptr) _effects->StartEngineSound(_body->Speed());
}

void Car::FadeEngineSoundOut() {
    if (!_isAccelerating) return;
    if (_effects != nullptr) _effects->FadeEngineSoundOut();
}

void Car::StopBoostFlame() {
    if (_effects != nullptr) _effects->StopBoostFlame();
}

// Counts every solid contact, obstacles included, and relies on OnCollisionExit2D for the matching
// decrement.
void Car::OnCollisionEnter2D(const Collision2D& collision) {
    ++_touchGroundCount;
    if (collision.otherTag == TAG_OBSTACLE) ExplodeCar();
}

void Car::OnCollisionExit2D(const Collision2D& /*collision*/) {
    --_touchGroundCount;
}

void Car::OnTriggerEnter2D(const Collider2D& other) {
    const std::string& tag = other.Tag();
    // Ghosts stop at the finish too, but only the player's car sets off the finish point.
    if (tag == TAG_FINISH) {
        StopAtFinish();
        if (_isMyCar) {
            if (auto* finish = other.Owner().GetComponent<FinishPoint>()) finish->Activate();
        }
    }
    if (tag == TAG_CHECKPOINT) {
        if (auto* checkpoint = other.Owner().GetComponent<CheckPoint>()) {
            // A checkpoint without a pose leaves the earlier respawn pose in force. Otherwise the
            // checkpoint touched last wins, for ghosts as well.
            if (GameObject* pose = checkpoint->CarStartPos.Get()) {
                Vec3 position = pose->GetTransform().Position();
                _lastCheckPointPosition = {position.x, position.y};
                _lastCheckpointRotation = pose->GetTransform().Rotation();
            }
            if (_isMyCar) checkpoint->Activate();
        }
    }
    if (tag == TAG_ACCELERATOR) {
        // Only the first of overlapping pads gives the impulse; the car must leave them all before
        // another can.
        if (_touchAcceleratorCount == 0) {
            _body->AddForce(_body->GetRelativeVector({1, 0}) * ACCELERATOR_FORCE, ForceMode2D::Impulse);
            if (_effects != nullptr) _effects->PlaySpeedUp(Position());
        }
        ++_touchAcceleratorCount;
    }
}

void Car::OnTriggerExit2D(const Collider2D& other) {
    if (other.Tag() == TAG_ACCELERATOR) --_touchAcceleratorCount;
}

// Fires repeatedly while the car stays inside, so listeners must cope with the same part number
// again.
void Car::OnTriggerStay2D(const Collider2D& other) {
    const std::string& tag = other.Tag();
    if (tag == TAG_TUTORIAL_PART1) OnTutorialPart.Invoke(1);
    if (tag == TAG_TUTORIAL_PART2) OnTutorialPart.Invoke(2);
    if (tag == TAG_TUTORIAL_PART3) OnTutorialPart.Invoke(3);
}

// Only input ends here: the body keeps its motion and rolls on. _isFinished is not reset, so the
// event goes out at most once per car.
void Car::StopAtFinish() {
    if (_isFinished) return;
    FadeEngineSoundOut();
    _inputBlocked = true;
    _isFinished = true;
    StopBoostFlame();
    OnFinishLineReached.Invoke(*this);
}

void Car::ExplodeCar() {
    // Also keeps a second hit during the wait from restarting the countdown.
    if (_inputBlocked || _body == nullptr) return;
    FadeEngineSoundOut();
    if (_effects != nullptr) _effects->PlayExplosion(Position());
    _inputBlocked = true;
    _body->SetConstraints(FREEZE_ALL);
    if (_effects != nullptr) _effects->SetBodyVisible(false);
    _body->SetVelocity({0, 0});
    _body->SetAngularVelocity(0);
    _body->SetType(BodyType::Kinematic);
    StopBoostFlame();
    _rotateCount = 0;
    _respawnWaitFixedFrameCount = RESPAWN_WAIT_FRAMES;
    if (Indicator != nullptr) Indicator->HideIndicator();
}

// Undoes what ExplodeCar did to the body, so both must change together. Callers check _body first.
// Stored boost and _pressing are kept, so a button still held drives the car on at once.
void Car::PlaceAt(Vec2 position, float rotationDegrees) {
    _body->SetType(BodyType::Dynamic);
    _body->SetPosition(position);
    _body->SetRotation(rotationDegrees);
    _body->SetVelocity({0, 0});
    _body->SetAngularVelocity(0);
    _inputBlocked = false;
    _body->SetDrag(RESPAWN_LINEAR_DRAG);
    _body->SetConstraints(CONSTRAINTS_NONE);
    if (_effects != nullptr) _effects->SetBodyVisible(true);
    deltaRotate = 0;
    _rotateCount = 0;
    lastRotation = 0;
}

void Car::Respawn() {
    if (_body == nullptr) return;
    PlaceAt(_lastCheckPointPosition, _lastCheckpointRotation);
    if (Indicator != nullptr) Indicator->ShowIndicator();
}

// Leaves the checkpoint pose alone, so a later explosion still returns the car to its last
// checkpoint.
void Car::RespawnForDev() {
    if (_body == nullptr) return;
    PlaceAt(_startPosition, _startRotation);
}

}  // namespace zk
