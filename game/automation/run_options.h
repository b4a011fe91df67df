#pragma once
// What every run of the zipkart executable shares: its exit statuses and what drives it besides a person
// (a script, the autopilot), with the systems that carry them out.
//
// Main thread only.

#include <optional>

#include "game/automation/script.h"
#include "game/automation/script_runner.h"

namespace zk {

class Engine;

// The executable's exit statuses.
enum ExitStatus {
    EXIT_DONE = 0,        // the game quit, or the race was run to its end
    EXIT_USAGE = 2,       // a bad command line, or no window where one is needed
    EXIT_LEVEL = 3,       // the level cannot be read
    EXIT_GHOST = 4,       // a ghost file cannot be read
    EXIT_RECORD = 5,      // the record cannot be written
    EXIT_UNFINISHED = 6,  // the race did not finish in time, or was left before the finish
    EXIT_SCREENSHOT = 7,  // the screenshot cannot be written
    // A step of the script cannot be done.
    EXIT_SCRIPT = ScriptRunner::EXIT_STEP_FAILED,
};

struct Automation {
    std::optional<Script> script;
    bool bot = false;       // the autopilot drives the player's car
    bool headless = false;  // nobody watches: the script's end ends the run
};

// Adds the automation systems to `engine` (after its presentation); the script's runner, if there is a
// script. `report`: print each race's result and the player's totals.
ScriptRunner* AddAutomation(Engine& engine, Automation& automation, bool report);

}  // namespace zk
