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
#include "game/race/race_session.h"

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

// The same static and moving level geometry as `source`'s world and `cars` car-shaped dynamic bodies
// that do not collide with each other; Step pushes every car forward as a driving car is pushed.
class BareWorld {
  public:
    BareWorld(b2World& source, const CarTemplate& model, b2Vec2 start, int cars);
    void Step();

  private:
    b2World _world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> _cars;
};

}  // namespace zk::bench
