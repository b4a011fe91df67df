#pragma once

#include <cstdint>

namespace zk {

// How far short of its best the autopilot drives, for seed ghosts of weaker players: it reacts late, lets
// go on the ground now and then, skips flips (and the boost they earn) and aims its landings badly, so it
// lands rough or on its roof and loses time respawning. Random within these bounds from `seed`.
struct AutopilotHandicap {
    int reactionSteps = 0;      // each decision reaches the button this many steps late
    float coastShare = 0;       // share of ground steps spent off the button, in bursts of ~0.4 s
    float flipChance = 1;       // chance of trying the flip a long flight allows
    float aimErrorDegrees = 0;  // each landing aimed off by up to this much either way
    std::uint32_t seed = 1;

    static constexpr int WORST = 4;
    // 0 (none, the autopilot's best) to WORST (a beginner); levels outside are clamped.
    static AutopilotHandicap OfLevel(int level, std::uint32_t seed = 1);
    bool None() const { return reactionSteps == 0 && coastShare <= 0 && flipChance >= 1 && aimErrorDegrees <= 0; }
};

}  // namespace zk
