// CPU time per rendered frame of the 8-car race drawn offscreen (software renderer, real pixels), at
// 60 frames per second of game time, in each arena's theme (the argument) on level 1. Goal: under 4 ms,
// a quarter of the 60 fps frame budget, in every theme.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/present/race_theme.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"
#include "race_fixture.h"

namespace zk::bench {
namespace {

// Records one bot run on level 1 and hands its record to every ghost, so each arena is measured
// with the same opponents. An empty record means the recording failed, and the benchmark is
// skipped with the error text.
void BM_RenderedRaceFrame(benchmark::State& state) {
    std::string error;
    std::string ghost = RecordBotRun(1, error);
    if (ghost.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // store.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zk-frame-bench-" + std::to_string(::getpid()));
    log::SetConsoleLevel(log::Level::Warning);
    TestClock clock;
    auto engine = std::make_unique<Engine>(clock);
    KeyValueStore store(dir / "store.db");
    ConfigController config(store);
    config.Init(0);
    GarageController garage(config, ShippedCarTemplates());
    std::unique_ptr<RaceWindow> window = RaceWindow::Open(*engine, PresentMode::Offscreen, true);
    const int arena = static_cast<int>(state.range(0));
    window->SetArena(arena);
    RaceSession session(*engine, garage, config, window->View());
    RaceSessionOptions options;
    options.level = 1;
    options.carId = BENCH_CAR_ID;
    options.bot = true;
    options.match = true;
    options.ghostRecords = std::vector<std::string>(BENCH_GHOSTS, ghost);
    if (!session.Begin(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->Attach(session);
    // Integer division gives 16,666,666 ns of game time per frame.
    FrameDriver frames(*engine, clock, Nanoseconds(1'000'000'000LL / 60));
    engine->RunFrame();
    // 240 frames are 4 seconds of game time, run before timing begins.
    for (int i = 0; i < 240; ++i) frames.Frame();  // past the countdown, every car driving
    for (auto _ : state) {
        frames.Frame();
        // Frames after the finish would no longer show the full race, so the run is reported as an
        // error instead of averaging them in.
        if (session.Done()) {
            state.SkipWithError("the race ended during the measurement");
            break;
        }
    }
    // Rate and invert together give time / (iterations / 1000), which is milliseconds per frame:
    // 600 frames in 1.8 s of CPU time give 1.8 / 0.6 = 3.
    state.counters["frame_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(ThemeForArena(arena).name));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Both ends of the range are included, so arenas count from 1. The fixed 600 iterations plus the
// 240 warm-up frames need a race longer than 14 seconds of game time. Process CPU time also counts
// work done on other threads.
BENCHMARK(BM_RenderedRaceFrame)
    ->ArgName("arena")
    ->DenseRange(1, RaceThemeCount())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace zk::bench

BENCHMARK_MAIN();
