// What a scene switch and a menu frame cost: building "MenuScene" afresh (every switch back from a race
// does it) and one frame of the menu with its hub, drawn by the null renderer and by the software renderer
// offscreen at 1280 x 720, alone and with a popup open over it. No backend: its requests are left
// unanswered.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/net/http_client.h"
#include "engine/present/present_system.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/core/controller_manager.h"
#include "game/core/game_services.h"
#include "game/core/present/hub_assembly.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/present/popup_controller.h"

namespace zk {
namespace {

class SilentBackend final : public HttpClient {
  public:
    void Send(HttpRequest, HttpCompletion) override {}
    void Poll() override {}
    std::size_t InFlight() const override { return 0; }
};

struct MenuBench {
    explicit MenuBench(PresentMode mode)
        : dir(std::filesystem::temp_directory_path() / ("zk-scene-bench-" + std::to_string(getpid()))), engine(clock) {
        std::filesystem::remove_all(dir);
        store = std::make_unique<KeyValueStore>(dir / "store.db");
        PresentSettings present;
        present.mode = mode;
        engine.AddSystem<PresentSystem>(present);
        services.store = store.get();
        services.credentials = &credentials;
        services.http = &http;
        services.connectivity = &connectivity;
        RegisterGameScenes(engine, services);
        CreateControllerHub(engine, services);
        engine.LoadScene(ControllerManager::MENU_SCENE);
        for (int i = 0; i < 60; ++i) Frame();
    }
    ~MenuBench() { std::filesystem::remove_all(dir); }
    void Frame() {
        clock.AdvanceSeconds(1.0 / 60.0);
        engine.RunFrame();
    }

    std::filesystem::path dir;
    TestClock clock;
    SilentBackend http;
    ManualConnectivityMonitor connectivity;
    MemoryCredentialStore credentials;
    std::unique_ptr<KeyValueStore> store;
    GameServices services;
    Engine engine;
};

void BM_MenuSceneBuild(benchmark::State& state) {
    MenuBench bench(PresentMode::Headless);
    for (auto _ : state) {
        bench.engine.LoadScene(ControllerManager::MENU_SCENE);
        bench.Frame();
    }
    state.counters["objects"] = static_cast<double>(bench.engine.ObjectCount());
}
BENCHMARK(BM_MenuSceneBuild)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    MenuBench bench(state.range(0) ? PresentMode::Offscreen : PresentMode::Headless);
    for (auto _ : state) bench.Frame();
    state.SetLabel(state.range(0) ? "offscreen 1280x720" : "null renderer");
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The menu with a popup open over it (the rank list, over the dark backdrop), once it has grown in.
void BM_MenuFrameWithPopup(benchmark::State& state) {
    MenuBench bench(PresentMode::Offscreen);
    ControllerManager::Instance()->PopupController->ShowRankInfoPopup();
    for (int i = 0; i < 60; ++i) bench.Frame();
    for (auto _ : state) bench.Frame();
    state.SetLabel("offscreen 1280x720");
}
BENCHMARK(BM_MenuFrameWithPopup)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
