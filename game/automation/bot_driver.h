#pragma once
// Lets the autopilot drive the player's car of whatever race is running, for `--bot` and the script's
// `bot on` / `bot off`. While on, every race that appears (each "GameplayScene", the development race) gets
// an Autopilot on its race controller's object; turning it off removes that autopilot and lets go of the
// button it may have been holding.
//
// Add it once with engine.AddSystem<BotDriver>(); main thread only.

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

namespace zk {

class Autopilot;
class Engine;

class BotDriver final : public EngineSystem {
  public:
    explicit BotDriver(Engine& engine, bool enabled = false);

    // Takes effect in this frame's late update: a race present now gets (or loses) its autopilot.
    void SetEnabled(bool enabled);
    bool Enabled() const { return _enabled; }

    void LateFrame() override;

  private:
    void Attach();
    void Detach();

    Engine& _engine;
    bool _enabled;
    Ref<Autopilot> _mine;  // the autopilot this driver added (a race may bring its own)
};

}  // namespace zk
