// What the match views cost when they open: the eight-racer search popup made from its template (what a tap
// on the play button pays before the first frame), the end-of-race page built (what the race scene pays when
// it loads), and one frame of the open search popup drawn by the software renderer at 1280 x 720.
#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/ui_factory.h"
#include "game/match/present/match_layouts.h"
#include "game/ui/present/popup_controller.h"

namespace zk {
namespace {

struct Views {
    explicit Views(PresentMode mode) : engine(clock) {
        PresentSettings present;
        present.mode = mode;
        engine.AddSystem<PresentSystem>(present);
        GameObject& hub = engine.CreateObject("ControllerManager");
        popups = &hub.AddComponent<PopupController>();
        popups->PopupCanvas = &ui::CreateCanvas(engine, "PopupCanvas", 100).Owner();
        // No controllers and no Init (the popup manager calls it): the popup is its layout alone.
        RegisterFindOpponentPopups(engine, *popups, {});
        engine.RunFrame();
    }
    TestClock clock;
    Engine engine;
    PopupController* popups = nullptr;
};

void BM_SearchPopupFromTemplate(benchmark::State& state) {
    Views views(PresentMode::Headless);
    for (auto _ : state) {
        GameObject* popup =
            views.engine.Instantiate(views.popups->FindOpponentPopup8, {}, views.popups->PopupCanvas.Get());
        benchmark::DoNotOptimize(popup);
        views.engine.Destroy(*popup);
        views.engine.RunFrame();
    }
}
BENCHMARK(BM_SearchPopupFromTemplate)->Unit(benchmark::kMicrosecond);

void BM_EndPageBuild(benchmark::State& state) {
    Views views(PresentMode::Headless);
    for (auto _ : state) {
        EndGamePage& page = BuildEndGamePage(views.engine, {});
        benchmark::DoNotOptimize(&page);
        views.engine.Destroy(page.Canvas->Owner());
        views.engine.RunFrame();
    }
}
BENCHMARK(BM_EndPageBuild)->Unit(benchmark::kMicrosecond);

void BM_SearchPopupFrameOffscreen(benchmark::State& state) {
    Views views(PresentMode::Offscreen);
    views.engine.Instantiate(views.popups->FindOpponentPopup8, {}, views.popups->PopupCanvas.Get());
    for (int i = 0; i < 3; ++i) views.engine.RunFrame();
    for (auto _ : state) {
        views.clock.AdvanceSeconds(1.0 / 60.0);
        views.engine.RunFrame();
    }
}
BENCHMARK(BM_SearchPopupFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
