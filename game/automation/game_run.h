#pragma once
// The whole game as the zipkart executable runs it: start-up against the backend, the menu, matches,
// with the automation of the command line and, when asked, a screenshot of the start screen.
//
// Main thread only.

#include <string>

#include "game/automation/run_options.h"
#include "game/scenes/game_app.h"

namespace zk {

// Runs the game until it quits; an exit status of run_options.h. With `screenshot`, a PNG of the start
// screen is written once it has shown for a second (or start-up has finished, if sooner) and the game quits.
int RunGame(GameOptions options, const std::string& screenshot, Automation automation);

}  // namespace zk
