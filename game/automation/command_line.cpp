/*
 * Turns the program's arguments into one CommandLine value and then starts the run it describes.
 * Parsing binds some options straight to fields of the result and others to locals, which are
 * checked and copied across once the whole line has been read. Settings come in layers: built-in
 * defaults, then the settings file, then the server and platform options. A returned status ends
 * the program, while an empty result means the line is ready to be run. Running it sets the digest
 * pepper and opens the log before either the game or the development race begins.
 */
#include "game/automation/command_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/hash_string_helper.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/automation/game_run.h"
#include "game/race/autopilot_handicap.h"

namespace zk {

// The options write through references into `line` and the locals below, so on an early return
// `line` may be partly filled and should not be run.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
    CLI::App app{"Zipkart: a one-button physics racer raced against ghosts"};
    DevelopmentRaceOptions& race = line.race;
    // The default stays in place when --data-dir is not given.
    std::string dataDir = DefaultDataDir().string();
    bool fast = false;
    std::string settingsFile;
    bool printDefaultSettings = false;
    bool uiGallery = false;
    std::string server;
    std::string platform;
    std::string scriptFile;
    CLI::Option* devLevelOption =
        app.add_option("--dev-level", race.level, "Level of the development race (1-8, 0 for the tutorial)")
            ->check(CLI::Range(0, 8));
    app.add_option("--server", server,
                   "Backend base address (http://host:port gets the API path); default from the settings");
    app.add_option("--platform", platform,
                   "Address of zipkart-platform (the phone's store and services), http://host:port; default from "
                   "the settings");
    // Options of the development race only; any of them asks for that race (on level 1 without --dev-level).
    std::vector<CLI::Option*> raceOptions{devLevelOption};
    // The range check makes the parse itself fail, so --car 16 ends as a usage error.
    raceOptions.push_back(app.add_option("--car", race.carId, "Car id (0-15)")->check(CLI::Range(0, 15)));
    raceOptions.push_back(
        app.add_option("--ghost", race.ghostFiles, "Ghost record file to race against (repeatable; makes it a match)"));
    raceOptions.push_back(app.add_option("--record-out", race.recordOut,
                                         "Write the player's ghost record here at the finish (makes it a match)"));
    app.add_option("--screenshot", line.screenshot,
                   "Write a PNG of the start screen and quit; in a development race, of the race 5 s after its "
                   "start, then quit (offscreen with --headless)");
    app.add_option("--data-dir", dataDir, "Folder of the game's data");
    app.add_option("--settings", settingsFile, "Settings of the build (JSON; keys it lacks keep their defaults)");
    app.add_flag("--print-default-settings", printDefaultSettings,
                 "Print the built-in settings in the settings file's format and exit");
    app.add_flag("--ui-gallery", uiGallery,
                 "Show every user-interface widget on one screen (with --screenshot: a PNG)");
    app.add_flag("--headless", line.headless, "Run without a window or sound");
    std::string captureAudio;
    app.add_option("--capture-audio", captureAudio,
                   "Write what the game plays to this WAV file (44.1 kHz stereo) instead of a sound device; "
                   "with --headless too");
    app.add_flag("--fast", fast, "Run frames back to back on a test clock (with --headless)");
    app.add_flag("--bot", line.automation.bot, "The autopilot drives the player's car");
    app.add_option("--script", scriptFile, "Play the steps of this automation script (see the README)");
    // Being in raceOptions, this option asks for the development race by itself, whereas --bot
    // alone leaves the whole game selected.
    raceOptions.push_back(app.add_option("--bot-handicap", race.botHandicap,
                                         "With --bot: drive like a weaker player, 0 (the autopilot's best) to 4")
                              ->check(CLI::Range(0, AutopilotHandicap::WORST)));
    raceOptions.push_back(
        app.add_option("--bot-seed", race.botSeed, "With --bot-handicap: seed of the handicapped driver's mistakes"));
    // PositiveNumber refuses zero as well as negative values.
    raceOptions.push_back(app.add_option("--max-seconds", race.maxSeconds,
                                         "Give up on a headless race after this many seconds of race time")
                              ->check(CLI::PositiveNumber));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError too. exit() prints the help or the error text and
        // returns 0 only for the former, which separates a finished run from a bad command line.
        return app.exit(e) == 0 ? EXIT_DONE : EXIT_USAGE;
    }
    // The gallery and the settings printout return before any file is loaded, so a broken settings
    // or script file cannot stop them. With both flags given, the gallery wins. The headless flag
    // and the screenshot path are already in `line`, since those options are bound to it directly.
    if (uiGallery) {
        line.run = CommandLine::Run::UiGallery;
        return std::nullopt;
    }
    if (printDefaultSettings) {
        line.run = CommandLine::Run::PrintDefaultSettings;
        return std::nullopt;
    }
    BuildSettings& settings = line.game.settings;
    if (!settingsFile.empty()) {
        std::string error;
        // Loaded before the server and platform options are applied, so that those win over the
        // file.
        if (!LoadBuildSettings(settingsFile, settings, &error)) {
            std::fprintf(stderr, "zipkart: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    if (fast && !line.headless) {
        std::fprintf(stderr, "zipkart: --fast needs --headless\n");
        return EXIT_USAGE;
    }
    line.automation.headless = line.headless;
    if (!scriptFile.empty()) {
        Script script;
        std::string error;
        // Read into a local first, so the automation receives a script only when loading
        // succeeded.
        if (!LoadScript(scriptFile, script, error)) {
            std::fprintf(stderr, "zipkart: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        line.automation.script = std::move(script);
    }
    if (!server.empty()) settings.serverUrl = BackendBaseAddress(server);
    if (!platform.empty()) settings.platform.url = platform.back() == '/' ? platform : platform + "/";

    // Counts whether an option was given instead of looking at its value, so --dev-level 0, or a
    // value equal to the default, still asks for the race.
    const bool developmentRace =
        std::any_of(raceOptions.begin(), raceOptions.end(), [](const CLI::Option* o) { return o->count() > 0; });
    line.run = developmentRace ? CommandLine::Run::DevelopmentRace : CommandLine::Run::Game;
    // The shared values are copied into the options of both runs, because each run is handed only
    // its own options. A new shared option has to be added to both groups.
    line.game.dataDir = dataDir;
    line.game.headless = line.headless;
    line.game.fast = fast;
    line.game.captureAudio = captureAudio;
    race.captureAudio = captureAudio;
    race.dataDir = dataDir;
    race.headless = line.headless;
    race.fast = fast;
    race.screenshot = line.screenshot;
    return std::nullopt;
}

// Takes the line by value so that the game options and the automation can be moved out of it.
int RunCommandLine(CommandLine line) {
    switch (line.run) {
        case CommandLine::Run::PrintDefaultSettings:
            std::fputs(DefaultBuildSettingsText().c_str(), stdout);
            return EXIT_DONE;
        // The gallery must be handled by the caller before it gets here, otherwise it ends as a
        // usage error.
        case CommandLine::Run::UiGallery:
            std::fprintf(stderr, "zipkart: the UI gallery is the executable's own\n");
            return EXIT_USAGE;
        case CommandLine::Run::Game:
        case CommandLine::Run::DevelopmentRace:
            break;
    }
    // Applies to both kinds of run, and must come before any digest is made with the settings'
    // pepper. It is the only setting this function passes on to a development race.
    HashStringHelper::SetPepper(line.game.settings.pepper);
    log::Open(line.game.dataDir);
    if (line.run == CommandLine::Run::DevelopmentRace) {
        return RunDevelopmentRace(line.race, std::move(line.automation));
    }
    return RunGame(std::move(line.game), line.screenshot, std::move(line.automation));
}

}  // namespace zk
