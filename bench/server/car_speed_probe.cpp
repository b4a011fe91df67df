// zk_car_speed_probe: how fast a car can really go, measured with the race simulation. The strongest car
// of the catalogue on the best level of every stat drives every shipped level with the autopilot (which
// flips for boost and takes the pads and the downhills as they come); the probe prints the highest speed
// and the most forward progress in one ghost-sample second, against the boosted top speed of the best
// stat levels. The server's ghost check bounds speeds by that top speed times a factor (see
// server/core/ghost_check.h); this is where the factor comes from.
// Usage: zk_car_speed_probe [levels...]

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ghost_record.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/car.h"
#include "game/race/race_session.h"
#include "server/core/ghost_check.h"

namespace {

struct Peak {
    double speed = 0;     // units per second
    double progress = 0;  // units forward in one sample interval
    int steps = 0;
    bool finished = false;
};

Peak Drive(zk::Engine& engine, zk::TestClock& clock, const zk::GarageController& garage,
           const zk::ConfigController& config, int level, int carId) {
    zk::RaceSession session(engine, garage, config);
    zk::RaceSessionOptions options;
    options.level = level;
    options.carId = carId;
    options.bot = true;
    std::string error;
    Peak peak;
    if (!session.Begin(options, error)) {
        std::fprintf(stderr, "level %d: %s\n", level, error.c_str());
        return peak;
    }
    std::vector<float> x;
    while (!session.Done() && peak.steps < 300 * 50) {
        clock.Advance(zk::Time::FIXED_DELTA);
        engine.RunFrame();
        ++peak.steps;
        if (session.Result()) peak.finished = true;
        zk::Car* car = session.MyCar();
        if (!car || peak.finished) continue;
        zk::Vec2 v = car->Velocity();
        peak.speed = std::max(peak.speed, static_cast<double>(std::hypot(v.x, v.y)));
        x.push_back(car->Position().x);
        if (x.size() > static_cast<std::size_t>(zk::GHOST_SAMPLE_STEPS))
            peak.progress =
                std::max(peak.progress, static_cast<double>(x.back() - x[x.size() - 1 - zk::GHOST_SAMPLE_STEPS]));
    }
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) levels.push_back(std::stoi(argv[i]));
    if (levels.empty()) levels = {1, 2, 3, 4, 5, 6, 7, 8};

    auto dir = std::filesystem::temp_directory_path() / ("zk-speed-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        zk::KeyValueStore store(dir / "store.db");
        zk::ConfigController config(store);
        config.Init(0);
        // Every car of the catalogue on the best level of every stat: the strongest stats any car can have,
        // on each car's own body.
        zk::GameConfigDTO tables;
        tables.carConfigs = config.CarConfigList();
        const int best = static_cast<int>(config.SpeedLevelInfos().size());
        for (auto& car : tables.carConfigs) car.speed = car.acceleration = car.boostForce = car.boostStorage = best;
        config.SetConfigDictionary(tables);
        zk::GarageController garage(config, zk::ShippedCarTemplates());
        const double top = zk::server::BoostedTopSpeed();
        std::printf("best stat levels: boosted top speed %.2f units/s\n", top);

        double speed = 0, progress = 0;
        for (const auto& car : tables.carConfigs) {
            for (int level : levels) {
                zk::TestClock clock;
                zk::Engine engine{clock};
                engine.SetTargetFrameRate(0);
                engine.RunFrame();
                Peak peak = Drive(engine, clock, garage, config, level, car.id);
                std::printf(
                    "car %2d level %d: %-12s %5.1f s, top speed %5.2f (%.3f x), most progress in a second %5.2f\n",
                    car.id, level, peak.finished ? "finished" : "not finished", peak.steps / 50.0, peak.speed,
                    peak.speed / top, peak.progress);
                speed = std::max(speed, peak.speed);
                progress = std::max(progress, peak.progress);
            }
        }
        std::printf("highest: speed %.2f = %.3f x boosted top; progress %.2f = %.3f x; the ghost check allows %.2f\n",
                    speed, speed / top, progress, progress / top, zk::server::DerivedMaxCarSpeed());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
