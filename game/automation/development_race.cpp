/*
 * Runs a single race in an engine built here from the given options and turns its outcome into an
 * exit status. Ghost files are read first, so a bad one ends the run before an engine exists. The
 * store, configuration, garage, optional window and session follow in that order, as later ones
 * are built from earlier ones, and the automation systems join last. A loop then steps frames
 * until the session is done or the engine quits.
 */
#include "game/automation/development_race.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/present/race_window.h"
#include "game/race/race_session.h"

namespace zk {

namespace {

// An empty file counts as read: nothing is copied, but the input stream itself does not turn bad,
// so the result is true with empty text.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// The file is closed before the stream is tested, because buffered text may be written only then
// and a full disk would otherwise go unnoticed.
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

}  // namespace

int RunDevelopmentRace(const DevelopmentRaceOptions& options, Automation automation) {
    RaceSessionOptions race;
    race.level = options.level;
    race.carId = options.carId;
    race.bot = automation.bot;
    race.botHandicap = AutopilotHandicap::OfLevel(options.botHandicap, options.botSeed);
    race.match = !options.ghostFiles.empty() || !options.recordOut.empty();
    for (const std::string& file : options.ghostFiles) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::fprintf(stderr, "zipkart: cannot read ghost file %s\n", file.c_str());
            return EXIT_GHOST;
        }
        race.ghostRecords.push_back(std::move(text));
    }

    // Declared ahead of the engine and the frame driver that use it, so it is destroyed after
    // both.
    TestClock testClock;
    std::unique_ptr<Engine> engine = options.fast ? std::make_unique<Engine>(testClock) : std::make_unique<Engine>();
    FrameDriver frames = options.fast ? FrameDriver(*engine, testClock) : FrameDriver(*engine);
    KeyValueStore store(std::filesystem::path(options.dataDir) / "store.db");
    ConfigController config(store);
    config.Init(UtcMilliseconds());
    GarageController garage(config, ShippedCarTemplates());

    std::unique_ptr<RaceWindow> window;
    // Asked now, because AddAutomation moves the script's contents out and its steps cannot be
    // consulted afterwards.
    const bool pixels = !options.screenshot.empty() || (automation.script && automation.script->WantsPixels());
    // A headless run can still need a RaceWindow: a script, a screenshot or audio capture each
    // asks for one. Otherwise the pointer stays null, and later uses test it.
    if (!options.headless || pixels || automation.script || !options.captureAudio.empty()) {
        window = RaceWindow::Open(*engine, ChoosePresentMode(options.headless, pixels), options.headless,
                                  options.captureAudio);
        if (!window) {
            std::fprintf(stderr, "zipkart: no window can be opened here (no display); add --headless\n");
            return EXIT_USAGE;
        }
    }

    RaceSession session(*engine, garage, config, window ? window->View() : nullptr);
    std::string error;
    if (!session.Begin(race, error)) {
        std::fprintf(stderr, "zipkart: %s\n", error.c_str());
        return EXIT_LEVEL;
    }
    if (window) window->Attach(session);
    // The race brings the autopilot of --bot itself; the driver knows it is on, so "bot off" stops it.
    const ScriptRunner* runner = AddAutomation(*engine, automation, false);

    // The limit is compared with game time, which includes the countdown, so that and 3 s of slack
    // are added: with maxSeconds at 900, a headless race gives up after 903 s plus the countdown.
    const double giveUp = options.maxSeconds + RaceController::COUNTDOWN_SECONDS + 3;
    bool screenshotAsked = false;
    int screenshotStatus = EXIT_DONE;
    while (!session.Done() && !engine->HasQuit()) {
        if (window && !options.screenshot.empty() && !screenshotAsked &&
            engine->GetTime().GameTime() > 5 + RaceController::COUNTDOWN_SECONDS) {
            screenshotAsked = true;
            // The picture is what was asked for: the run ends once it is written, windowed or not.
            window->Present().RequestScreenshot(options.screenshot, [&, file = options.screenshot](bool ok) {
                if (!ok) {
                    std::fprintf(stderr, "zipkart: cannot write the screenshot %s\n", file.c_str());
                    screenshotStatus = EXIT_SCREENSHOT;
                }
                engine->Quit(screenshotStatus);
            });
        }
        frames.Frame();
        if (options.headless && engine->GetTime().GameTime() > giveUp) {
            std::fprintf(stderr, "zipkart: the race did not finish within %.0f s\n", options.maxSeconds);
            return EXIT_UNFINISHED;
        }
    }
    // Script failure is tested first: a failed step quits the engine too, and would otherwise be
    // reported as a race left early.
    if (runner != nullptr && runner->Failed()) return EXIT_SCRIPT;
    if (screenshotAsked && engine->HasQuit() && !session.Done()) return screenshotStatus;
    if (!session.Result()) {
        std::fprintf(stderr, "zipkart: the race was left before the finish\n");
        return EXIT_UNFINISHED;
    }
    const RaceResult& result = *session.Result();
    // The result's time is in hundredths of a second: 4127 prints as 41.27.
    std::printf("place %d of %d, time %.2f s\n", result.myOrder, result.participantCount, result.time / 100.0);
    if (!options.recordOut.empty() && !WriteFile(options.recordOut, result.record)) {
        std::fprintf(stderr, "zipkart: cannot write the record to %s\n", options.recordOut.c_str());
        return EXIT_RECORD;
    }
    return EXIT_DONE;
}

}  // namespace zk
