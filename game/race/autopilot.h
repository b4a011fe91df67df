#pragma once
// Drives a car with the one button, well enough to finish every shipped level with every car: hold on
// the ground; in the air predict where and when the car lands (ballistic flight against the level's
// ground) and hold only while that makes the car land aligned with the slope below, adding whole flips
// for boost when the flight is long enough; let go early rather than over-turn, since the button only
// ever turns the car one way.
//
// Decides in its fixed step, after the car's; the car acts on the decision in the next step, as it
// would on a touch between steps. Deterministic: the same level, car and handicap give the same run.

#include <deque>
#include <random>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/race/autopilot_handicap.h"

namespace zk {

class Car;
class RaceController;

class Autopilot : public Component {
  public:
    // Degrees of landing misalignment the autopilot accepts.
    static constexpr float LANDING_TOLERANCE = 12.0f;
    // Seconds of flight beyond which it tries whole flips for boost.
    static constexpr float FLIP_AIRTIME = 1.1f;

    void SetTarget(Car& car) { _car = &car; }
    // Before the race starts; none by default.
    void SetHandicap(const AutopilotHandicap& handicap);
    // Drives the player's car of `race` once the race has made it.
    void DriveMyCarOf(const RaceController& race) { _race = &race; }
    void FixedUpdate() override;

    // The last prediction, for tests and debugging: seconds to landing (negative: none found) and the
    // slope there in degrees.
    float PredictedAirtime() const { return _airtime; }
    float PredictedSlope() const { return _slope; }

  private:
    struct Landing {
        float seconds = -1;
        float slopeDegrees = 0;
    };
    Landing PredictLanding() const;
    bool WantsPress();
    // The decision as the handicapped driver carries it out.
    bool Handicapped(bool press);

    Ref<Car> _car;
    Ref<const RaceController> _race;
    float _airtime = -1;
    float _slope = 0;
    int _flipsWanted = 0;
    float _takeoffRotation = 0;
    bool _wasInAir = false;

    AutopilotHandicap _handicap;
    std::mt19937 _random{1};
    float _aimError = 0;        // of the flight under way
    int _coastStepsLeft = 0;    // of the burst under way
    std::deque<bool> _delayed;  // decisions on their way to the button, oldest first
};

}  // namespace zk
