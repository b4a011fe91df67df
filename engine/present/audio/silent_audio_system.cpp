/*
 * Keeps the playback clocks of sources and one-shots without producing sound. Calls on a source
 * look its id up first, and for an unknown id they do nothing or return a default. Play and Stop
 * only change state, and Update then moves time forward and ends what has run out. One-shots sit
 * in a separate list tied to their source by id, so Stop and DestroySource remove them while
 * SetClip leaves them running.
 */
#include "engine/present/audio/silent_audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/present/audio/clip_time.h"

namespace zk {

SilentAudioSystem::Source* SilentAudioSystem::Find(AudioSourceId id) {
    auto it = _sources.find(id);
    return it == _sources.end() ? nullptr : &it->second;
}

const SilentAudioSystem::Source* SilentAudioSystem::Find(AudioSourceId id) const {
    auto it = _sources.find(id);
    return it == _sources.end() ? nullptr : &it->second;
}

AudioSourceId SilentAudioSystem::CreateSource() {
    // Ids only count up, so one kept after DestroySource finds nothing instead of reaching a newer
    // source.
    AudioSourceId id = _nextId++;
    _sources.emplace(id, Source{});
    return id;
}

void SilentAudioSystem::DestroySource(AudioSourceId id) {
    if (_sources.erase(id) == 0) return;
    std::erase_if(_oneShots, [id](const OneShot& shot) { return shot.owner == id; });
}

AudioSourceSettings SilentAudioSystem::GetSettings(AudioSourceId id) const {
    const Source* source = Find(id);
    return source ? source->settings : AudioSourceSettings{};
}

void SilentAudioSystem::SetClip(AudioSourceId id, ClipPtr clip) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.clip = std::move(clip);
    // The old position has no meaning in the new clip, so playback ends here and needs another
    // Play.
    source->playing = false;
    source->time = 0.0;
}

void SilentAudioSystem::SetLoop(AudioSourceId id, bool loop) {
    if (Source* source = Find(id)) source->settings.loop = loop;
}

void SilentAudioSystem::SetPitch(AudioSourceId id, float pitch) {
    if (Source* source = Find(id)) source->settings.pitch = SanitizePitch(pitch, source->settings.pitch);
}

void SilentAudioSystem::SetVolume(AudioSourceId id, float volume) {
    if (Source* source = Find(id)) source->settings.volume = SanitizeVolume(volume, source->settings.volume);
}

void SilentAudioSystem::SetSourceMuted(AudioSourceId id, bool muted) {
    if (Source* source = Find(id)) source->settings.muted = muted;
}

void SilentAudioSystem::SetSpatial(AudioSourceId id, bool spatial) {
    if (Source* source = Find(id)) source->settings.spatial = spatial;
}

void SilentAudioSystem::SetPosition(AudioSourceId id, Vec3 position) {
    if (Source* source = Find(id)) source->settings.position = position;
}

void SilentAudioSystem::Play(AudioSourceId id) {
    Source* source = Find(id);
    if (!source || !source->settings.clip || source->settings.clip->FrameCount() == 0) return;
    // Playing again restarts from 0, while a stopped source starts at the time SetTime left in it.
    if (source->playing) source->time = 0.0;
    source->playing = true;
}

void SilentAudioSystem::Stop(AudioSourceId id) {
    Source* source = Find(id);
    if (!source) return;
    source->playing = false;
    source->time = 0.0;
    std::erase_if(_oneShots, [id](const OneShot& shot) { return shot.owner == id; });
}

bool SilentAudioSystem::IsPlaying(AudioSourceId id) const {
    const Source* source = Find(id);
    return source && source->playing;
}

double SilentAudioSystem::GetTime(AudioSourceId id) const {
    const Source* source = Find(id);
    return source ? source->time : 0.0;
}

void SilentAudioSystem::SetTime(AudioSourceId id, double seconds) {
    Source* source = Find(id);
    if (!source) return;
    source->time = ClampClipTime(source->settings, seconds, source->time);
}

void SilentAudioSystem::PlayOneShot(AudioSourceId id, ClipPtr clip, float volumeScale) {
    Source* source = Find(id);
    if (!source || !clip || clip->FrameCount() == 0 || !std::isfinite(volumeScale)) return;
    // The pitch is copied, so a later SetPitch does not change a one-shot already sounding.
    _oneShots.push_back({id, clip, source->settings.pitch, clip->Length()});
}

void SilentAudioSystem::PlayClipAtPoint(ClipPtr clip, Vec3 /*position*/, float volume) {
    if (!clip || clip->FrameCount() == 0 || !std::isfinite(volume)) return;
    // With no owning source, this one ends only by running out in Update.
    _oneShots.push_back({NO_AUDIO_SOURCE, clip, 1.0f, clip->Length()});
}

void SilentAudioSystem::Update(double realDeltaSeconds) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (_paused || !(realDeltaSeconds > 0.0)) return;
    for (auto& [id, source] : _sources) {
        if (!source.playing) continue;
        double length = source.settings.clip ? source.settings.clip->Length() : 0.0;
        double time = source.time + realDeltaSeconds * source.settings.pitch;
        // A 2 s clip at 1.9 s, stepped 0.1 s at pitch 2, reaches 2.1 s: without loop it stops and
        // rewinds to 0, with loop it carries on at 0.1 s. The length test comes first, so fmod
        // below never divides by zero.
        if (length <= 0.0 || (!source.settings.loop && time >= length)) {
            source.playing = false;
            source.time = 0.0;
        } else if (source.settings.loop) {
            source.time = std::fmod(time, length);
        } else {
            source.time = time;
        }
    }
    // Time left is counted in clip seconds, so a 2 s clip at pitch 2 is gone after 1 s of updates.
    for (OneShot& shot : _oneShots) shot.remaining -= realDeltaSeconds * shot.pitch;
    std::erase_if(_oneShots, [](const OneShot& shot) { return shot.remaining <= 0.0; });
}

std::vector<std::string> SilentAudioSystem::SoundingClipNames() const {
    std::vector<std::string> names;
    for (const OneShot& shot : _oneShots) names.push_back(shot.clip->Name());
    return names;
}

}  // namespace zk
