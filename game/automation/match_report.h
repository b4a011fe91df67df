#pragma once
// Prints what a person watching a headless run wants to know: each race's result as it ends ("race: place 2
// of 4 on level 3, time 41.27 s") and, when the game ends, the player's totals ("player: trophies 30, gold
// 560, crowns 5/10"). Lines go to stdout, flushed, so a script reading the output sees them at once.
//
// Add it once with engine.AddSystem<MatchReport>(); it finds the races and the controller hub itself and
// prints nothing of what is not there. Main thread only.

#include "engine/core/engine_system.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class Engine;
class RaceController;

class MatchReport final : public EngineSystem {
  public:
    explicit MatchReport(Engine& engine) : _engine(engine) {}

    void LateFrame() override;
    void OnApplicationQuit() override;

  private:
    Engine& _engine;
    Ref<RaceController> _watched;
    Subscription _onEnded;
};

}  // namespace zk
