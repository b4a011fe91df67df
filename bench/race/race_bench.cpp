// Headless race speed, ours beside a bare Box2D world with the same bodies. The figures to compare are
// "step_us" (microseconds per fixed step) and "realtime_x" (simulated seconds per wall-clock second), and
// BM_SideBySide's "ratio", which steps both in turn and so holds up on a busy machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "common/ghost_record.h"
#include "engine/physics/physics_system.h"
#include "game/race/car.h"
#include "game/race/level/level_loader.h"
#include "race_fixture.h"

namespace zk::bench {
namespace {

// The autopilot's own run per level, recorded once per process.
const std::string& GhostFor(int level, std::string& error) {
    static std::map<int, std::string> records;
    auto it = records.find(level);
    if (it == records.end()) it = records.emplace(level, RecordBotRun(level, error)).first;
    return it->second;
}

void Report(benchmark::State& state, std::int64_t steps) {
    state.counters["step_us"] = benchmark::Counter(static_cast<double>(steps) * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(steps) * 0.02, benchmark::Counter::kIsRate);
}

// A whole 8-car race (countdown to end routine) per iteration.
void BM_EightCarRace(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string error;
    const std::string& ghost = GhostFor(level, error);
    if (ghost.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t steps = 0;
    std::unique_ptr<RaceRig> rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig = std::make_unique<RaceRig>();  // the previous race is torn down here, untimed
        if (!rig->Begin(level, std::vector<std::string>(BENCH_GHOSTS, ghost), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        while (!rig->Done()) {
            rig->Step();
            ++steps;
        }
    }
    rig.reset();
    Report(state, steps);
}

// The bare world: the same level, eight cars driving the autopilot's record, one whole run per iteration.
void BM_BareWorld(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string error;
    const std::string& ghost = GhostFor(level, error);
    RaceRig rig;
    if (ghost.empty() || !rig.Begin(level, {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rig.Step();
    const RecordDTO record = ReadGhostRecord(ghost).record;
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareWorld>(PhysicsSystem::Of(rig.GetEngine()).World().Box2D(),
                                                *rig.Session().CurrentLevel(), *rig.Session().MyCar(), record,
                                                BENCH_GHOSTS + 1);
        state.ResumeTiming();
        for (int i = bare->RaceSteps(); i > 0; --i) bare->Step();
        steps += bare->RaceSteps();
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
    Report(state, steps);
}

// Both at once, a step of each in turn, so that both see the same load on a shared machine: the
// counters "race_us" and "bare_us" are microseconds per step and "ratio" is race over bare (goal: at
// most 1.3).
void BM_SideBySide(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string error;
    const std::string& ghost = GhostFor(level, error);
    if (ghost.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const RecordDTO record = ReadGhostRecord(ghost).record;
    using Clock = std::chrono::steady_clock;
    Clock::duration race{}, bare{};
    std::int64_t raceSteps = 0, bareSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RaceRig rig;
        if (!rig.Begin(level, std::vector<std::string>(BENCH_GHOSTS, ghost), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        rig.Step();
        ++raceSteps;
        RaceRig layout;  // the bare world's source: the same level before any car moved
        std::string ignored;
        layout.Begin(level, {}, ignored);
        layout.Step();
        BareWorld world(PhysicsSystem::Of(layout.GetEngine()).World().Box2D(), *layout.Session().CurrentLevel(),
                        *layout.Session().MyCar(), record, BENCH_GHOSTS + 1);
        state.ResumeTiming();
        int bareLeft = world.RaceSteps();
        while (!rig.Done() || bareLeft > 0) {
            if (!rig.Done()) {
                const Clock::time_point start = Clock::now();
                rig.Step();
                race += Clock::now() - start;
                ++raceSteps;
            }
            if (bareLeft > 0) {
                const Clock::time_point start = Clock::now();
                world.Step();
                bare += Clock::now() - start;
                ++bareSteps;
                --bareLeft;
            }
        }
    }
    const double raceUs = std::chrono::duration<double, std::micro>(race).count() / static_cast<double>(raceSteps);
    const double bareUs = std::chrono::duration<double, std::micro>(bare).count() / static_cast<double>(bareSteps);
    state.counters["race_us"] = raceUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = raceUs / bareUs;
}

BENCHMARK(BM_EightCarRace)->DenseRange(1, LEVEL_COUNT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareWorld)->DenseRange(1, LEVEL_COUNT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SideBySide)->DenseRange(1, LEVEL_COUNT)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace zk::bench

BENCHMARK_MAIN();
