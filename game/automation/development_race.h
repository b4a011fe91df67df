#pragma once
// The development race: one race on one level, outside the game's flow (no backend, no menu), against
// ghost files or alone, optionally recording the player's run. Level design, bots and the seed ghosts
// (scripts/make-seed-ghosts) use it. Prints "place P of N, time T s" at the finish.
//
// Main thread only.

#include <string>
#include <vector>

#include "game/automation/run_options.h"

namespace zk {

struct DevelopmentRaceOptions {
    int level = 1;                        // 1-8, 0 for the tutorial
    int carId = 0;                        // 0-15
    std::vector<std::string> ghostFiles;  // ghost record files to race against (a match)
    std::string recordOut;                // where the player's ghost record goes at the finish (a match)
    std::string screenshot;               // a PNG of the race 5 s after its start
    std::string dataDir;                  // the store of the configuration and garage
    bool headless = false;                // no window, no sound (offscreen with a screenshot or a script)
    bool fast = false;                    // frames back to back on a test clock (headless only)
    std::string captureAudio;             // not empty: the race's sound goes to this WAV file
    double maxSeconds = 900;              // headless: give up after this much race time
    int botHandicap = 0;                  // with --bot: 0 (its best) to AutopilotHandicap::WORST
    unsigned botSeed = 1;                 // with --bot: the handicap's random choices
};

// Runs the race to its end (or until the window closes, the script quits or a headless race gives up);
// an exit status of run_options.h.
int RunDevelopmentRace(const DevelopmentRaceOptions& options, Automation automation);

}  // namespace zk
