// The zipkart executable.
//   zipkart [--server URL] [--data-dir DIR] [--settings FILE] [--headless [--fast]] [--screenshot FILE]
//           [--script FILE] [--bot]
//           the whole game: start-up against the backend, menu, matches
//   zipkart --dev-level N --car ID [--ghost FILE]... [--record-out FILE] [--headless [--fast]] [--bot]
//           (any of --dev-level, --car, --ghost, --record-out, --max-seconds asks for this race)
//           [--screenshot FILE] [--script FILE]      a development race on one level
//   zipkart --ui-gallery [--headless --screenshot FILE]   every widget of the presentation layer
// Exit statuses: 0 done (the game quit, or the race was run to its end); 2 bad command line; 3 the level
// cannot be read; 4 a ghost file cannot be read; 5 the record cannot be written; 6 the race did not finish
// in time; 7 the screenshot cannot be written; 8 a step of the script cannot be done.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "common/build_settings.h"
#include "common/hash_string_helper.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/store/key_value_store.h"
#include "game/automation/bot_driver.h"
#include "game/automation/match_report.h"
#include "game/automation/script.h"
#include "game/automation/script_runner.h"
#include "game/config/config_controller.h"
#include "game/core/present/loading_ui.h"
#include "game/economy/garage_controller.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"
#include "game/scenes/game_app.h"
#include "tools/ui_gallery/gallery.h"

namespace {

enum ExitStatus {
    EXIT_DONE = 0,
    EXIT_USAGE = 2,
    EXIT_LEVEL = 3,
    EXIT_GHOST = 4,
    EXIT_RECORD = 5,
    EXIT_UNFINISHED = 6,
    EXIT_SCREENSHOT = 7,
    EXIT_SCRIPT = zk::ScriptRunner::EXIT_STEP_FAILED,
};

// What drives a run besides a person: the script (when given) and the autopilot.
struct Automation {
    std::optional<zk::Script> script;
    bool bot = false;
    bool headless = false;
};

// Adds the automation systems after the presentation; returns the script's runner, if there is a script.
// `report`: print each race's result and the player's totals (the development race prints its own).
zk::ScriptRunner* AddAutomation(zk::Engine& engine, Automation& automation, bool report) {
    engine.AddSystem<zk::BotDriver>(automation.bot);
    if (report) engine.AddSystem<zk::MatchReport>();
    if (!automation.script) return nullptr;
    zk::ScriptRunnerOptions options;
    options.quitAtEnd = automation.headless;  // nothing else would end a headless run
    return &engine.AddSystem<zk::ScriptRunner>(std::move(*automation.script), options);
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::int64_t UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The whole game. With `screenshot`, a PNG of the start screen is written once it has shown for a second
// (or start-up has finished, if sooner) and the game quits.
int RunGame(zk::GameOptions options, const std::string& screenshot, Automation automation) {
    options.pixels = !screenshot.empty() || (automation.script && automation.script->WantsPixels());
    std::string error;
    std::unique_ptr<zk::Game> game = zk::Game::Create(options, error);
    if (!game) {
        std::fprintf(stderr, "zipkart: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // Nobody watches a headless run: its frames are drawn only for the script's screenshots.
    if (automation.headless && screenshot.empty()) game->Present().SetDrawOnlyForScreenshots(true);
    const zk::ScriptRunner* runner = AddAutomation(game->GetEngine(), automation, true);
    if (screenshot.empty()) {
        const int status = game->Run();
        return runner != nullptr && runner->Failed() ? EXIT_SCRIPT : status;
    }

    zk::Engine& engine = game->GetEngine();
    game->Begin();
    bool asked = false;
    int status = EXIT_DONE;
    while (!engine.HasQuit()) {
        game->Step();
        if (asked || engine.ActiveSceneName() != "StarterScene") continue;
        const zk::LoadingUI* loading = engine.FindObjectOfType<zk::LoadingUI>();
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Zipkart: a one-button physics racer raced against ghosts"};
    int devLevel = 1;
    int carId = 0;
    std::vector<std::string> ghostFiles;
    std::string recordOut;
    std::string screenshot;
    std::string dataDir = zk::DefaultDataDir().string();
    bool headless = false;
    bool fast = false;
    bool bot = false;
    double maxSeconds = 900;
    std::string settingsFile;
    bool printDefaultSettings = false;
    bool uiGallery = false;
    std::string server;
    std::string scriptFile;
    CLI::Option* devLevelOption =
        app.add_option("--dev-level", devLevel, "Level of the development race (1-8, 0 for the tutorial)")
            ->check(CLI::Range(0, 8));
    app.add_option("--server", server,
                   "Backend base address (http://host:port gets the API path); default from the settings");
    // Options of the development race only; any of them asks for that race (on level 1 without --dev-level).
    std::vector<CLI::Option*> raceOptions{devLevelOption};
    raceOptions.push_back(app.add_option("--car", carId, "Car id (0-15)")->check(CLI::Range(0, 15)));
    raceOptions.push_back(
        app.add_option("--ghost", ghostFiles, "Ghost record file to race against (repeatable; makes it a match)"));
    raceOptions.push_back(app.add_option("--record-out", recordOut,
                                         "Write the player's ghost record here at the finish (makes it a match)"));
    app.add_option("--screenshot", screenshot,
                   "Write a PNG of the start screen and quit; in a development race, of the race 5 s after its "
                   "start (offscreen with --headless)");
    app.add_option("--data-dir", dataDir, "Folder of the game's data");
    app.add_option("--settings", settingsFile, "Settings of the build (JSON; keys it lacks keep their defaults)");
    app.add_flag("--print-default-settings", printDefaultSettings,
                 "Print the built-in settings in the settings file's format and exit");
    app.add_flag("--ui-gallery", uiGallery,
                 "Show every user-interface widget on one screen (with --screenshot: a PNG)");
    app.add_flag("--headless", headless, "Run without a window or sound");
    app.add_flag("--fast", fast, "Run frames back to back on a test clock (with --headless)");
    app.add_flag("--bot", bot, "The autopilot drives the player's car");
    app.add_option("--script", scriptFile, "Play the steps of this automation script (see the README)");
    raceOptions.push_back(
        app.add_option("--max-seconds", maxSeconds, "Give up on a headless race after this many seconds of race time")
            ->check(CLI::PositiveNumber));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? EXIT_DONE : EXIT_USAGE;
    }
    if (uiGallery) {
        zk::UiGalleryOptions gallery;
        gallery.headless = headless;
        gallery.screenshot = screenshot;
        return zk::RunUiGalleryApp(gallery);
    }
    if (printDefaultSettings) {
        std::fputs(zk::DefaultBuildSettingsText().c_str(), stdout);
        return EXIT_DONE;
    }
    zk::BuildSettings settings;
    if (!settingsFile.empty()) {
        std::string error;
        if (!zk::LoadBuildSettings(settingsFile, settings, &error)) {
            std::fprintf(stderr, "zipkart: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    zk::HashStringHelper::SetPepper(settings.pepper);
    if (fast && !headless) {
        std::fprintf(stderr, "zipkart: --fast needs --headless\n");
        return EXIT_USAGE;
    }

    Automation automation;
    automation.bot = bot;
    automation.headless = headless;
    if (!scriptFile.empty()) {
        zk::Script script;
        std::string error;
        if (!zk::LoadScript(scriptFile, script, error)) {
            std::fprintf(stderr, "zipkart: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        automation.script = std::move(script);
    }

    if (!server.empty()) settings.serverUrl = zk::BackendBaseAddress(server);
    zk::log::Open(dataDir);
    const bool developmentRace =
        std::any_of(raceOptions.begin(), raceOptions.end(), [](const CLI::Option* o) { return o->count() > 0; });
    if (!developmentRace) {
        zk::GameOptions game;
        game.dataDir = dataDir;
        game.settings = settings;
        game.headless = headless;
        game.fast = fast;
        return RunGame(game, screenshot, std::move(automation));
    }
    zk::RaceSessionOptions options;
    options.level = devLevel;
    options.carId = carId;
    options.bot = bot;
    options.match = !ghostFiles.empty() || !recordOut.empty();
    for (const std::string& file : ghostFiles) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::fprintf(stderr, "zipkart: cannot read ghost file %s\n", file.c_str());
            return EXIT_GHOST;
        }
        options.ghostRecords.push_back(std::move(text));
    }

    zk::TestClock testClock;
    std::unique_ptr<zk::Engine> engine =
        fast ? std::make_unique<zk::Engine>(testClock) : std::make_unique<zk::Engine>();
    zk::KeyValueStore store(std::filesystem::path(dataDir) / "store.db");
    zk::ConfigController config(store);
    config.Init(UtcMilliseconds());
    zk::GarageController garage(config, zk::ShippedCarTemplates());

    std::unique_ptr<zk::RaceWindow> window;
    const bool pixels = !screenshot.empty() || (automation.script && automation.script->WantsPixels());
    if (!headless || pixels || automation.script) {
        window = zk::RaceWindow::Open(*engine, garage, config, zk::ChoosePresentMode(headless, pixels), headless);
        if (!window) {
            std::fprintf(stderr, "zipkart: no window can be opened here (no display); add --headless\n");
            return EXIT_USAGE;
        }
    }

    zk::RaceSession session(*engine, garage, config, window ? window->View() : nullptr);
    std::string error;
    if (!session.Begin(options, error)) {
        std::fprintf(stderr, "zipkart: %s\n", error.c_str());
        return EXIT_LEVEL;
    }
    if (window) window->Attach(session);
    // The race brings the autopilot of --bot itself; the driver knows it is on, so "bot off" stops it.
    const zk::ScriptRunner* runner = AddAutomation(*engine, automation, false);

    const double giveUp = maxSeconds + zk::RaceController::COUNTDOWN_SECONDS + 3;
    bool screenshotAsked = false;
    while (!session.Done() && !engine->HasQuit()) {
        if (window && !screenshot.empty() && !screenshotAsked &&
            engine->GetTime().GameTime() > 5 + zk::RaceController::COUNTDOWN_SECONDS) {
            screenshotAsked = true;
            window->Present().RequestScreenshot(screenshot, [&](bool ok) {
                if (!ok) std::fprintf(stderr, "zipkart: cannot write the screenshot %s\n", screenshot.c_str());
            });
        }
        if (fast) {
            testClock.Advance(zk::Time::FIXED_DELTA);
            engine->RunFrame();
        } else {
            // Paced to 60 frames per second, as Engine::Run would.
            const zk::Nanoseconds frameStart = engine->GetClock().Now();
            engine->RunFrame();
            const zk::Nanoseconds frameLength(1'000'000'000LL / 60);
            const zk::Nanoseconds elapsed = engine->GetClock().Now() - frameStart;
            if (elapsed < frameLength) engine->GetClock().Sleep(frameLength - elapsed);
        }
        if (headless && engine->GetTime().GameTime() > giveUp) {
            std::fprintf(stderr, "zipkart: the race did not finish within %.0f s\n", maxSeconds);
            return EXIT_UNFINISHED;
        }
    }
    if (runner != nullptr && runner->Failed()) return EXIT_SCRIPT;
    if (!session.Result()) {
        std::fprintf(stderr, "zipkart: the race was left before the finish\n");
        return EXIT_UNFINISHED;
    }
    const zk::RaceResult& result = *session.Result();
    std::printf("place %d of %d, time %.2f s\n", result.myOrder, result.participantCount, result.time / 100.0);
    if (!recordOut.empty() && !WriteFile(recordOut, result.record)) {
        std::fprintf(stderr, "zipkart: cannot write the record to %s\n", recordOut.c_str());
        return EXIT_RECORD;
    }
    return EXIT_DONE;
}
