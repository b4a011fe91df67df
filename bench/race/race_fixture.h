#pragma once
// A headless 8-car race for benchmarks: the autopilot against 7 ghosts of its own earlier run on a
// shipped level, and a bare Box2D world holding the same bodies, stepped and pushed the same way.

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/ghost_recording.h"
#include "game/race/race_session.h"

namespace zk {
class Car;
class Level;
}  // namespace zk

namespace zk::bench {

inline constexpr int BENCH_CAR_ID = 6;
inline constexpr int BENCH_GHOSTS = 7;

// One engine with its catalogue; a race is begun on it.
class RaceRig {
  public:
    RaceRig();
    ~RaceRig();
    // Races `level` with the autopilot (and `ghosts` as opponents when not empty); false with `error`.
    bool Begin(int level, const std::vector<std::string>& ghosts, std::string& error);
    // One frame of exactly one fixed step.
    void Step();
    bool Done() const { return _session && _session->Done(); }
    RaceSession& Session() { return *_session; }
    Engine& GetEngine() { return *_engine; }

  private:
    std::string _dir;
    TestClock _clock;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<ConfigController> _config;
    std::unique_ptr<GarageController> _garage;
    std::unique_ptr<RaceSession> _session;
};

// The autopilot's record on `level` (empty with `error` set when it does not finish).
std::string RecordBotRun(int level, std::string& error);

// A bare Box2D world beside the race: the level's static and kinematic bodies copied fixture for
// fixture, and `cars` copies of `car`'s body (same fixtures, mass and drag) that do not collide with each
// other. Every car drives `record` the way a ghost car does: first the race's countdown at rest, then the
// recorded presses push a car that has a contact on the ground (forwards, and towards the ground with two
// contacts, up to the car's top speed) and turn it after Car::ROTATE_WAIT_FRAME steps in the air, gravity
// follows ground or air, and every GHOST_SAMPLE_STEPS the car snaps to the record's sample. So the bare
// cars stay on the same track as the race's cars, touching the same ground. The level's moving platforms
// (of `level`) shuttle and turn from the start as the race's do.
class BareWorld {
  public:
    BareWorld(b2World& source, const Level& level, const Car& car, const RecordDTO& record, int cars);
    void Step();
    // Steps of the countdown and the recorded run, plus one second after its last sample.
    int RaceSteps() const;

  private:
    struct BareCar {
        b2Body* body;
        int lastGroundStep = 0;
    };
    // A copied platform and the motion of its Mover or Rotater.
    struct Platform {
        b2Body* body;
        bool turns;  // a Rotater; else a Mover
        b2Vec2 from{0, 0}, to{0, 0};
        float legSeconds = 1;  // Mover
        float degreesPerSecond = 0;
        int limit = 0;        // Rotater
        bool outward = true;  // Mover's leg
        int direction = 1;    // Rotater's sweep
        float elapsed = 0;    // Mover's time in its leg
        float turned = 0;     // Rotater's sum
    };
    int GroundContacts(b2Body* body) const;
    void MovePlatform(Platform& platform) const;

    b2World _world{b2Vec2(0, -9.81f)};
    std::vector<BareCar> _cars;
    std::vector<Platform> _platforms;
    GhostPlayback _playback;
    int _runSteps = 0;
    int _step = 0;
    bool _pressing = false;
    float _topSpeed, _push, _torque;
};

}  // namespace zk::bench
