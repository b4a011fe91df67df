#pragma once
// The zipkart executable's command line:
//   zipkart [--server URL] [--platform URL] [--data-dir DIR] [--settings FILE] [--headless [--fast]]
//           [--screenshot FILE] [--script FILE] [--bot] [--capture-audio FILE]
//           the whole game: start-up against the backend, menu, matches
//   zipkart --dev-level N --car ID [--ghost FILE]... [--record-out FILE] [--headless [--fast]]
//           [--bot [--bot-handicap 0-4 [--bot-seed S]]]
//           (any of --dev-level, --car, --ghost, --record-out, --max-seconds asks for this race)
//           [--screenshot FILE] [--script FILE] [--capture-audio FILE]   a development race on one level
//   zipkart --ui-gallery [--headless --screenshot FILE]   every widget of the presentation layer
//   zipkart --print-default-settings                      the built-in settings, in the settings file's format
// Exit statuses: run_options.h.
//
// Main thread only.

#include <optional>
#include <string>

#include "game/automation/development_race.h"
#include "game/automation/run_options.h"
#include "game/scenes/game_app.h"

namespace zk {

struct CommandLine {
    enum class Run { Game, DevelopmentRace, UiGallery, PrintDefaultSettings };
    Run run = Run::Game;
    GameOptions game;             // Run::Game (its settings also serve the development race)
    DevelopmentRaceOptions race;  // Run::DevelopmentRace
    std::string screenshot;       // Run::Game and Run::UiGallery; the race keeps its own
    bool headless = false;
    Automation automation;
};

// Reads the command line (and the settings and script files it names) into `line`. Returns an exit status
// when the run ends here: after --help, or a bad command line or file, which it explains on stderr.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line);

// Runs what `line` asks for, except the UI gallery (the executable's own); an exit status.
int RunCommandLine(CommandLine line);

}  // namespace zk
