#include "engine/present/audio/audio_engine_system.h"

#include "engine/core/engine.h"
#include "engine/present/audio/silent_audio_system.h"

namespace zk {

AudioEngineSystem::AudioEngineSystem(Engine& engine, std::unique_ptr<AudioSystem> audio,
                                     std::filesystem::path clipFolder)
    : _engine(&engine),
      _audio(audio ? std::move(audio) : std::make_unique<SilentAudioSystem>()),
      _clips(std::move(clipFolder)) {}

void AudioEngineSystem::LateFrame() {
    // Real time: sound keeps its pace when game time is slowed or stopped, as a player hears it.
    _audio->Update(_engine->GetTime().UnscaledDeltaTime());
}

AudioEngineSystem& AudioEngineSystem::Of(Engine& engine) {
    if (AudioEngineSystem* system = engine.GetSystem<AudioEngineSystem>()) return *system;
    return engine.AddSystem<AudioEngineSystem>(std::make_unique<SilentAudioSystem>());
}

}  // namespace zk
