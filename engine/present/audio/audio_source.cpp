/*
 * Gives a component one source in the engine's sound system and keeps the two in step. Setters
 * write the component's own settings first and pass them on only while `_system` is set, so values
 * chosen before waking wait for Awake to send them. From OnDestroy on, commands do nothing and the
 * playback getters answer false or 0. Starting a sound also needs the component to be active and
 * enabled, while stopping and changing settings do not.
 */
#include "engine/present/audio/audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/audio/audio_engine_system.h"

namespace zk {

void AudioSource::Awake() {
    _system = &AudioEngineSystem::Of(GetEngine()).Audio();
    _id = _system->CreateSource();
    _system->SetClip(_id, _settings.clip);
    _system->SetLoop(_id, _settings.loop);
    _system->SetPitch(_id, _settings.pitch);
    _system->SetVolume(_id, _settings.volume);
    _system->SetSourceMuted(_id, _settings.muted);
    _system->SetSpatial(_id, _settings.spatial);
    _system->SetPosition(_id, Owner().GetTransform().Position());
}

void AudioSource::LateUpdate() {
    // Non-spatial sources skip this call, so the position the system holds for them can go stale.
    if (_system && _settings.spatial) _system->SetPosition(_id, Owner().GetTransform().Position());
}

void AudioSource::OnDisable() {
    // The system's Stop cuts this source's one-shots as well as its clip.
    Stop();
}

void AudioSource::OnDestroy() {
    if (_system) _system->DestroySource(_id);
    _system = nullptr;
    _id = NO_AUDIO_SOURCE;
}

void AudioSource::SetClip(ClipPtr clip) {
    _settings.clip = std::move(clip);
    if (_system) _system->SetClip(_id, _settings.clip);
}

void AudioSource::SetLoop(bool loop) {
    _settings.loop = loop;
    if (_system) _system->SetLoop(_id, loop);
}

void AudioSource::SetPitch(float pitch) {
    // Cleaned here as well so that Pitch() reports the value in force: 5 is stored as 3, and NaN
    // leaves the old pitch.
    _settings.pitch = SanitizePitch(pitch, _settings.pitch);
    if (_system) _system->SetPitch(_id, _settings.pitch);
}

void AudioSource::SetVolume(float volume) {
    _settings.volume = SanitizeVolume(volume, _settings.volume);
    if (_system) _system->SetVolume(_id, _settings.volume);
}

void AudioSource::SetMute(bool muted) {
    _settings.muted = muted;
    if (_system) _system->SetSourceMuted(_id, muted);
}

void AudioSource::SetSpatial(bool spatial) {
    _settings.spatial = spatial;
    if (_system) {
        _system->SetSpatial(_id, spatial);
        // LateUpdate sent no positions while the source was non-spatial, so the current one is
        // sent now.
        _system->SetPosition(_id, Owner().GetTransform().Position());
    }
}

void AudioSource::Play() {
    if (!_system) return;
    if (!IsActiveAndEnabled()) {
        log::Debug("audio: {} cannot play while disabled", Owner().Name());
        return;
    }
    _system->Play(_id);
}

void AudioSource::Stop() {
    if (_system) _system->Stop(_id);
}

bool AudioSource::IsPlaying() const {
    return _system && _system->IsPlaying(_id);
}

double AudioSource::Time() const {
    return _system ? _system->GetTime(_id) : 0.0;
}

void AudioSource::SetTime(double seconds) {
    if (_system) _system->SetTime(_id, seconds);
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!_system || !IsActiveAndEnabled()) return;
    _system->PlayOneShot(_id, std::move(clip), volumeScale);
}

void AudioSource::PlayClipAtPoint(Engine& engine, ClipPtr clip, Vec3 position, float volume) {
    AudioEngineSystem::Of(engine).Audio().PlayClipAtPoint(std::move(clip), position, volume);
}

}  // namespace zk
