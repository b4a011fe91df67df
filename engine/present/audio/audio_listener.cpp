/*
 * Passes the owner's position to the engine's audio system on each LateUpdate and forwards the
 * master volume, which belongs to the engine, not to one listener.
 */
#include "engine/present/audio/audio_listener.h"

#include "engine/core/engine.h"
#include "engine/present/audio/audio_engine_system.h"

namespace zk {

void AudioListener::LateUpdate() {
    AudioEngineSystem::Of(GetEngine()).Audio().SetListenerPosition(Owner().GetTransform().Position());
}

void AudioListener::SetVolume(Engine& engine, float volume) {
    AudioEngineSystem::Of(engine).Audio().SetMasterVolume(volume);
}

float AudioListener::Volume(Engine& engine) {
    return AudioEngineSystem::Of(engine).Audio().GetMasterVolume();
}

}  // namespace zk
