/*
 * Creates the game, attaches the automation systems and runs it to an exit status. Without a
 * screenshot the game's own Run drives the frames; with one, a loop here calls Begin once and Step
 * repeatedly, so it can watch for the start screen between frames.
 */
#include "game/automation/game_run.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "game/core/present/loading_ui.h"

namespace zk {

int RunGame(GameOptions options, const std::string& screenshot, Automation automation) {
    // Must precede both Create, which receives the options, and AddAutomation, which moves the
    // script away.
    options.pixels = !screenshot.empty() || (automation.script && automation.script->WantsPixels());
    std::string error;
    std::unique_ptr<Game> game = Game::Create(options, error);
    if (!game) {
        std::fprintf(stderr, "zipkart: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // Nobody watches a headless run: its frames are drawn only for the script's screenshots.
    if (automation.headless && screenshot.empty()) game->Present().SetDrawOnlyForScreenshots(true);
    const ScriptRunner* runner = AddAutomation(game->GetEngine(), automation, true);
    if (screenshot.empty()) {
        const int status = game->Run();
        return runner != nullptr && runner->Failed() ? EXIT_SCRIPT : status;
    }

    Engine& engine = game->GetEngine();
    game->Begin();
    bool asked = false;
    int status = EXIT_DONE;
    while (!engine.HasQuit()) {
        game->Step();
        if (asked || engine.ActiveSceneName() != "StarterScene") continue;
        const LoadingUI* loading = engine.FindObjectOfType<LoadingUI>();
        // Whichever comes first: loading complete at 0.4 s asks for the picture at once, while a
        // missing or slow loading screen waits for 1 s of game time.
        const bool shown = engine.GetTime().GameTime() >= 1.0 || (loading && loading->Fraction() >= 1);
        if (!shown) continue;
        asked = true;
        game->Present().RequestScreenshot(screenshot, [&](bool ok) {
            if (!ok) {
                std::fprintf(stderr, "zipkart: cannot write the screenshot %s\n", screenshot.c_str());
                status = EXIT_SCREENSHOT;
            }
            engine.Quit(status);
        });
    }
    return status;
}

}  // namespace zk
