#pragma once
// One car on a level: the player's (driven by the button) or a ghost's (driven by a ghost record).
//
// Everything that matters for the race happens in fixed physics steps that the car counts itself
// (FixedFrameCount). The race step is FixedFrameCount minus the count at the car's start step, so 0 in
// the start step; ghost records are written and replayed in race steps, and a recorded run replays step
// for step only because the order of work in FixedUpdate below is kept exactly.
//
// The button: while held, a car with a wheel (any solid contact) on the ground is pushed forwards; a car
// more than ROTATE_WAIT_FRAME steps in the air is turned. Full turns in the air earn boost, spent while
// two or more contacts touch the ground.
//
// Lifetime: created by the race controller from a CarTemplate, input blocked until StartCar(); destroyed
// with the race. Main thread only; InputDown/InputUp arrive between steps and the next step sees them.

#include <climits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/physics/physics_callbacks.h"
#include "game/economy/car_template.h"
#include "game/race/car_stats.h"

namespace zk {

class CarEffects;
class CarMarker;
class CarStuckDetector;
class ReplayController;
class Rigidbody2D;
struct OpponentDTO;
struct RecordDTO;

class Car : public Component, public PhysicsCallbacks {
  public:
    static constexpr int ROTATE_WAIT_FRAME = 5;        // steps in the air before turning starts
    static constexpr float ACCELERATOR_FORCE = 10.0f;  // impulse of an accelerator pad
    static constexpr float GROUND_GRAVITY_SCALE = 0.5f;
    static constexpr float AIR_GRAVITY_SCALE = 0.8f;
    static constexpr float FLIP_DEGREES = 350.0f;  // accumulated air turn that counts as one flip
    static constexpr int FLIP_BOOST_FRAMES = 25;
    static constexpr int RESPAWN_WAIT_FRAMES = 50;
    static constexpr float RESPAWN_LINEAR_DRAG = 0.1f;

    explicit Car(CarTemplate model);

    // ---- Set-up (before the first frame) ----
    // The car's physics values (the race fills them from its stat levels); a car never given them drives
    // with the level-1 defaults.
    void SetStats(const CarStats& stats) { _stats = stats; }
    // Presentation of this car; may stay null (no effects). Must outlive the car.
    void SetEffects(CarEffects* effects) { _effects = effects; }
    // The player's car: drawn above the ghosts, stuck detector armed.
    void SetAsMyCar();
    // A ghost of `opponent`'s record text (empty text: a ghost without input that stays at the start).
    // `order` is the opponent's index from 0. A malformed record is played as far as it is well formed
    // (or not at all) and a warning is logged.
    void InitOpponent(const OpponentDTO& opponent, int order, Car* myCar);
    void PlayRecord(const RecordDTO& record);
    // Drives this car by `record`'s presses and releases alone, never snapped to its samples: the run
    // raced again from its inputs (the car's own samples then show whether it comes out the same).
    void PlayInputs(const RecordDTO& record);

    // ---- Control ----
    // Unblocks input and puts the car into the physics, in a world of its own (until then it stands
    // where it was placed); the next fixed step is the start step (race step 0), which pushes nothing.
    void StartCar();
    void InputDown();
    void InputUp();
    bool HaveBoost() const { return true; }

    // ---- Explosion and respawn ----
    // Blocks input, freezes the body and brings the car back to its respawn pose RESPAWN_WAIT_FRAMES + 1
    // steps later. Nothing happens while input is blocked (not started, exploded, finished).
    void ExplodeCar();
    void Respawn();
    // Development reset: back to the start pose.
    void RespawnForDev();

    // ---- Component ----
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // ---- Physics ----
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(const Collider2D& other) override;
    void OnTriggerExit2D(const Collider2D& other) override;
    void OnTriggerStay2D(const Collider2D& other) override;

    // ---- Events ----
    Event<int> OnCarStart;                        // fixed frame of the start step
    Event<int, bool> OnInputStateChanged;         // fixed frame, pressed
    Event<Vec2, Vec2, float> OnCarTransformSave;  // body position, velocity, rotation (degrees)
    Event<Car&> OnFinishLineReached;
    Event<int> OnTutorialPart;  // 1, 2 or 3

    // ---- State ----
    const CarTemplate& Model() const { return _model; }
    int CarId() const { return _model.CarId; }
    int BoostFrame = 0;              // boost available, in steps
    int FixedFrameCount = 0;         // fixed steps since the car was created
    CarMarker* Indicator = nullptr;  // the on-screen marker of this car (set by the marker), or none

    bool IsMyCar() const { return _isMyCar; }
    bool IsGhost() const { return _isReplayPlaying; }
    bool IsPressing() const { return _pressing; }
    bool IsAccelerating() const { return _isAccelerating; }
    bool IsFinished() const { return _isFinished; }
    bool IsInputBlocked() const { return _inputBlocked; }
    bool IsExploded() const { return _respawnWaitFixedFrameCount >= 0; }
    int StartFrame() const { return _startFrame; }
    int TouchGroundCount() const { return _touchGroundCount; }
    int RotateCount() const { return _rotateCount; }
    float DeltaRotate() const { return deltaRotate; }
    const CarStats& Stats() const { return _stats; }
    float TopSpeed() const { return _stats.speed; }
    float Acceleration() const { return _stats.acceleration; }
    float BoostForce() const { return _stats.boostForce; }
    float BoostStorage() const { return _stats.boostStorage; }
    // Boost capacity in steps: storage seconds x STEPS_PER_SECOND, truncated.
    int BoostCapacityFrames() const;

    Rigidbody2D* Body() const { return _body; }
    Vec2 Position() const;
    Vec2 Velocity() const;
    float RotationDegrees() const;
    ReplayController* Replay() const { return _replay; }
    CarStuckDetector* StuckDetector() const { return _stuckDetector; }

  private:
    void DrivePush(int contacts);
    void StartEngineSound();
    void FadeEngineSoundOut();
    void StopBoostFlame();
    void StopAtFinish();
    void PlaceAt(Vec2 position, float rotationDegrees);

    CarTemplate _model;
    CarEffects* _effects = nullptr;
    Rigidbody2D* _body = nullptr;
    ReplayController* _replay = nullptr;
    CarStuckDetector* _stuckDetector = nullptr;
    Subscription _stuckSubscription;

    CarStats _stats;

    bool _pressing = false;
    bool _lastPressState = false;
    bool _isAccelerating = false;
    bool _isMyCar = false;
    int _touchGroundCount = 0;
    int _touchAcceleratorCount = 0;
    int _lastGroundFrame = 0;
    bool _inputBlocked = true;
    bool _isFinished = false;
    bool _startTrigger = false;
    bool _isReplayPlaying = false;
    int _startFrame = 0;
    Vec2 _lastCheckPointPosition;
    float _lastCheckpointRotation = 0;
    Vec2 _startPosition;
    float _startRotation = 0;
    int _respawnWaitFixedFrameCount = -1;
    float deltaRotate = 0;
    float lastRotation = 0;
    int _rotateCount = 0;
};

}  // namespace zk
