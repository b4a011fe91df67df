#pragma once
// The race simulation (game/race/resimulation.h) as the server uses it: the verdict function of RunChecks
// for uploaded runs, and `zipkart-server resimulate`. Both race on the level maps of the resimulation
// settings with the car table the server hands the game.

#include <memory>
#include <ostream>
#include <string>

#include "game/race/resimulation.h"
#include "server/mirror/run_checks.h"
#include "server/settings.h"

namespace zk::server {

// The re-simulator of `settings`; nullptr, with a reason in `*error`, when it has no level to race on.
std::shared_ptr<const Resimulator> MakeResimulator(const ServerSettings& settings, std::string* error);

// Races each run on its level and version with its car.
RunVerdictFn ResimulationVerdicts(std::shared_ptr<const Resimulator> resimulator);

// `zipkart-server resimulate --level N --car ID FILE`: prints the verdict; 0 same run, 1 differs, 2 cannot be
// raced (or the file cannot be read).
int ResimulateCommand(const ServerSettings& settings, int level, int carId, const std::string& file, std::ostream& out,
                      std::ostream& err);

}  // namespace zk::server
