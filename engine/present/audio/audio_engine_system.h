#pragma once
// The sound system plugged into the engine's frame. Add it once at start-up:
//     engine.AddSystem<AudioEngineSystem>(CreateAudioSystem(options), assetsDir / "audio");
// AudioSource and AudioListener components find it through the engine; a source created on an engine
// without one adds a silent one, so game code never needs to check.
//
// Per frame (LateFrame, after every LateUpdate): the backend's Update with the frame's real delta.
// Application pause pauses all sound; resume continues where it was.

#include <filesystem>
#include <memory>

#include "engine/core/engine_system.h"
#include "engine/present/audio/audio_system.h"
#include "engine/present/audio/clip_library.h"

namespace zk {

class Engine;

class AudioEngineSystem final : public EngineSystem {
  public:
    // `clipFolder` is where Clips() loads from (the game's rendered clips). A null `audio` becomes silent.
    AudioEngineSystem(Engine& engine, std::unique_ptr<AudioSystem> audio, std::filesystem::path clipFolder = {});

    AudioSystem& Audio() { return *_audio; }
    const AudioSystem& Audio() const { return *_audio; }
    ClipLibrary& Clips() { return _clips; }

    void LateFrame() override;
    void OnApplicationPause(bool paused) override { _audio->SetPaused(paused); }

    // The engine's audio system, adding a silent one when it has none.
    static AudioEngineSystem& Of(Engine& engine);

  private:
    Engine* _engine;
    std::unique_ptr<AudioSystem> _audio;
    ClipLibrary _clips;
};

}  // namespace zk
