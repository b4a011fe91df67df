// Cost of the engine's per-component calls: one frame (one fixed step, Update, LateUpdate) over
// 1,000 objects with 3 components each, against a plain loop making the same virtual calls on the same
// components. Goal: the engine frame at most 1.5x the plain loop.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr int OBJECTS = 1000;

// Three kinds of small behaviour, so calls go to different targets as in a real scene.
class Spinner : public zk::Component {
  public:
    void FixedUpdate() override { _angle += 0.5f; }
    void Update() override { _angle *= 0.999f; }
    void LateUpdate() override { _shown = _angle; }
    float _angle = 0, _shown = 0;
};
class Counter : public zk::Component {
  public:
    void FixedUpdate() override { ++_steps; }
    void Update() override { ++_frames; }
    void LateUpdate() override { _sum += _steps; }
    long _steps = 0, _frames = 0, _sum = 0;
};
class Mover : public zk::Component {
  public:
    void FixedUpdate() override { _x += _v * 0.02f; }
    void Update() override { _v += 0.001f; }
    void LateUpdate() override { _last = _x; }
    float _x = 0, _v = 1, _last = 0;
};

struct Scene {
    zk::TestClock clock;
    zk::Engine engine{clock};
    std::vector<zk::Component*> components;

    Scene() {
        for (int i = 0; i < OBJECTS; ++i) {
            zk::GameObject& object = engine.CreateObject("object");
            components.push_back(&object.AddComponent<Spinner>());
            components.push_back(&object.AddComponent<Counter>());
            components.push_back(&object.AddComponent<Mover>());
        }
        engine.RunFrame();  // runs every Start
    }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    const std::vector<zk::Component*>& all = scene.components;
    for (auto _ : state) {
        for (zk::Component* c : all) c->FixedUpdate();
        for (zk::Component* c : all) c->Update();
        for (zk::Component* c : all) c->LateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.clock.Advance(zk::Time::FIXED_DELTA);  // exactly one fixed step per frame
        scene.engine.RunFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.components.size()));
}
BENCHMARK(BM_EngineFrame);

// The same frame with a fifth of the components disabled: skipping costs no more than calling.
void BM_EngineFrameSomeDisabled(benchmark::State& state) {
    Scene scene;
    for (std::size_t i = 0; i < scene.components.size(); i += 5) scene.components[i]->SetEnabled(false);
    for (auto _ : state) {
        scene.clock.Advance(zk::Time::FIXED_DELTA);
        scene.engine.RunFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.components.size()));
}
BENCHMARK(BM_EngineFrameSomeDisabled);

}  // namespace

int main(int argc, char** argv) {
    zk::log::SetConsoleLevel(zk::log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
