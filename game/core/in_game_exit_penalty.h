#pragma once
// The price of leaving a race unfinished (the app killed during it, or away for too long): a lost match in
// last place of four is queued for upload, the trophies drop as for a fourth place, and the in-game flag
// clears.

namespace zk {

class ControllerManager;

enum class PenaltyPath {
    StartUp,    // found at start: the previous run ended during a race (also sends the exit event)
    FocusLost,  // the app was away for too long during a race
};

// Needs the hub's sync, user and match-making controllers (the analytics one on the start-up path); a
// missing one skips its step.
void ApplyInGameExitPenalty(ControllerManager& hub, PenaltyPath path);

}  // namespace zk
