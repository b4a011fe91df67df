#pragma once
// Sound and particle effects that level objects ask for, behind a small interface so the level builds
// without the presentation layer (the race simulation runs headless in tests and benchmarks).
//
// The game plugs the presentation's implementation in at start-up:
//     LevelEffectsSystem::Of(engine).SetEffects(std::make_unique<MyPresentedEffects>(...));
// Until then, and in headless runs, SilentLevelEffects is used: it plays nothing and shows nothing.

#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace zk {

class GameObject;

class LevelEffects {
  public:
    virtual ~LevelEffects() = default;
    // Plays the named clip (a clip name of the game's audio folder, without ".wav") once at a world position;
    // volume 0..1.
    virtual void PlayClipAtPoint(std::string_view clipName, Vec3 position, float volume) = 0;
    // Starts the particle emitter on `emitter`, and the emitters of its children.
    virtual void PlayEmitter(GameObject& emitter) = 0;
};

class SilentLevelEffects final : public LevelEffects {
  public:
    void PlayClipAtPoint(std::string_view, Vec3, float) override {}
    void PlayEmitter(GameObject&) override {}
};

// Holds the engine's LevelEffects; level objects reach it with LevelEffectsSystem::Of(engine).Effects().
class LevelEffectsSystem final : public EngineSystem {
  public:
    LevelEffectsSystem() : _effects(std::make_unique<SilentLevelEffects>()) {}

    // The engine's system, added (silent) when missing.
    static LevelEffectsSystem& Of(Engine& engine) {
        if (auto* system = engine.GetSystem<LevelEffectsSystem>()) return *system;
        return engine.AddSystem<LevelEffectsSystem>();
    }

    LevelEffects& Effects() { return *_effects; }
    // A null pointer puts the silent effects back.
    void SetEffects(std::unique_ptr<LevelEffects> effects) {
        _effects = effects ? std::move(effects) : std::make_unique<SilentLevelEffects>();
    }

  private:
    std::unique_ptr<LevelEffects> _effects;
};

}  // namespace zk
