// Instruction count of race steps under callgrind, ours against the bare Box2D world (stable from run
// to run, unlike times). Run through bench/race/callgrind_race_step.sh, which prints instructions per
// step; alone it just runs the steps.
//   race_step_callgrind race|bare [level] [steps]

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ghost_record.h"
#include "engine/physics/physics_system.h"
#include "game/race/car.h"
#include "race_fixture.h"

int main(int argc, char** argv) {
    using namespace zk::bench;
    const std::string what = argc > 1 ? argv[1] : "race";
    const int level = argc > 2 ? std::atoi(argv[2]) : 1;
    const int steps = argc > 3 ? std::atoi(argv[3]) : 200;
    std::string error;
    std::string ghost = RecordBotRun(level, error);
    if (ghost.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    RaceRig rig;
    if (!rig.Begin(level, std::vector<std::string>(BENCH_GHOSTS, ghost), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (what == "bare") {
        rig.Step();
        BareWorld bare(zk::PhysicsSystem::Of(rig.GetEngine()).World().Box2D(), *rig.Session().CurrentLevel(),
                       *rig.Session().MyCar(), zk::ReadGhostRecord(ghost).record, BENCH_GHOSTS + 1);
        for (int i = 0; i < 200; ++i) bare.Step();  // past the countdown: every car drives
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < steps; ++i) bare.Step();
        CALLGRIND_STOP_INSTRUMENTATION;
    } else {
        for (int i = 0; i < 200; ++i) rig.Step();  // past the countdown: every car drives
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < steps; ++i) rig.Step();
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    std::printf("%s: %d steps\n", what.c_str(), steps);
    return 0;
}
