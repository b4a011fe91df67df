#pragma once
// A small race world for tests: an engine on a test clock, one frame per fixed step, flat ground and
// tagged trigger zones made in code, and the shipped car catalogue with the default configuration.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/car.h"
#include "game/race/car_builder.h"

namespace zk::testing_support {

class RaceTestWorld {
  public:
    RaceTestWorld()
        : _dir(std::filesystem::temp_directory_path() /
               ("zk-race-" + std::to_string(::getpid()) + "-" + std::to_string(++_counter))),
          store(_dir / "store.db"),
          config(store),
          garage(config, ShippedCarTemplates()) {
        config.Init(0);
        engine.SetTargetFrameRate(0);
        engine.RunFrame();  // the first frame only starts the clock
    }
    ~RaceTestWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // One frame holding exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            clock.Advance(Time::FIXED_DELTA);
            engine.RunFrame();
        }
    }

    // A static box whose top surface is at `top`, from x `left` to `right`.
    GameObject& Ground(float left, float right, float top = 0, const std::string& tag = "Untagged") {
        GameObject& ground = engine.CreateObject("ground");
        ground.SetTag(tag);
        ground.GetTransform().SetPosition({(left + right) / 2, top - 0.5f, 0});
        ground.AddComponent<BoxCollider2D>(Vec2{right - left, 1.0f}).SetFriction(0.6f);
        return ground;
    }
    // A solid box centred at `center`.
    GameObject& Block(Vec2 center, Vec2 size, const std::string& tag = "Untagged") {
        GameObject& block = engine.CreateObject("block");
        block.SetTag(tag);
        block.GetTransform().SetPosition({center.x, center.y, 0});
        block.AddComponent<BoxCollider2D>(size);
        return block;
    }
    // A trigger box centred at `center`.
    GameObject& Zone(Vec2 center, Vec2 size, const std::string& tag) {
        GameObject& zone = engine.CreateObject(tag);
        zone.SetTag(tag);
        zone.GetTransform().SetPosition({center.x, center.y, 0});
        zone.AddComponent<BoxCollider2D>(size).SetTrigger(true);
        return zone;
    }
    Collider2D& ZoneCollider(GameObject& zone) { return *zone.GetComponent<Collider2D>(); }

    // A car of the catalogue with its stats from the configuration.
    Car& MakeCar(int carId, Vec2 position, float rotation = 0) {
        Car& car = BuildCar(engine, *garage.GetCarFromId(carId), position, rotation);
        car.SetStats(StatsOfLevels(garage.GetCarConfig(carId), config));
        return car;
    }
    // Height at which a car's wheels rest on ground whose top is at 0.
    static float RestHeight(const CarTemplate& model) { return model.wheelRadius; }

    TestClock clock;
    Engine engine{clock};

  private:
    static inline int _counter = 0;
    std::filesystem::path _dir;

  public:
    KeyValueStore store;
    ConfigController config;
    GarageController garage;
};

}  // namespace zk::testing_support
