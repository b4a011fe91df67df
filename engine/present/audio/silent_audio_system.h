#pragma once
// The sound system without output: every source keeps its state and its clock, advanced by Update(),
// exactly as the OpenAL backend would report it. Used headless, in tests, and when no device opens.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/present/audio/audio_system.h"

namespace zk {

class SilentAudioSystem final : public AudioSystem {
  public:
    std::string_view BackendName() const override { return "silent"; }

    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId id) override;
    bool HasSource(AudioSourceId id) const override { return _sources.contains(id); }
    AudioSourceSettings GetSettings(AudioSourceId id) const override;

    void SetClip(AudioSourceId id, ClipPtr clip) override;
    void SetLoop(AudioSourceId id, bool loop) override;
    void SetPitch(AudioSourceId id, float pitch) override;
    void SetVolume(AudioSourceId id, float volume) override;
    void SetSourceMuted(AudioSourceId id, bool muted) override;
    void SetSpatial(AudioSourceId id, bool spatial) override;
    void SetPosition(AudioSourceId id, Vec3 position) override;

    void Play(AudioSourceId id) override;
    void Stop(AudioSourceId id) override;
    bool IsPlaying(AudioSourceId id) const override;
    double GetTime(AudioSourceId id) const override;
    void SetTime(AudioSourceId id, double seconds) override;

    void PlayOneShot(AudioSourceId id, ClipPtr clip, float volumeScale = 1.0f) override;
    void PlayClipAtPoint(ClipPtr clip, Vec3 position, float volume = 1.0f) override;
    int ActiveOneShotCount() const override { return static_cast<int>(_oneShots.size()); }
    // The clips of the one-shots still sounding, oldest first: what a listener would hear over the sources.
    std::vector<std::string> SoundingClipNames() const;

    void SetMasterVolume(float volume) override { _masterVolume = SanitizeVolume(volume, _masterVolume); }
    float GetMasterVolume() const override { return _masterVolume; }
    void SetMuted(bool muted) override { _muted = muted; }
    bool IsMuted() const override { return _muted; }
    void SetListenerPosition(Vec3 position) override { _listenerPosition = position; }
    Vec3 GetListenerPosition() const override { return _listenerPosition; }
    // Freezes the clocks of sources and one-shots alike by making Update return early. Play still
    // works while paused: the source reports that it is playing but stays at its position.
    void SetPaused(bool paused) override { _paused = paused; }
    bool IsPaused() const override { return _paused; }

    void Update(double realDeltaSeconds) override;

  private:
    struct Source {
        AudioSourceSettings settings;
        bool playing = false;
        // Seconds into the clip, not real time: it advances by the step times the pitch. Set back
        // to 0 when the clip ends or is stopped.
        double time = 0.0;
    };
    // Independent of its source once started, apart from the owner id, by which Stop and
    // DestroySource remove it.
    struct OneShot {
        AudioSourceId owner;  // NO_AUDIO_SOURCE for clips played at a point
        ClipPtr clip;
        float pitch;
        double remaining;  // seconds of the clip left at normal pitch
    };

    // Null for an unknown id. The pointer stays good while other sources are added, since the map
    // does not move its elements, but not after its own source is destroyed.
    Source* Find(AudioSourceId id);
    const Source* Find(AudioSourceId id) const;

    std::unordered_map<AudioSourceId, Source> _sources;
    std::vector<OneShot> _oneShots;
    AudioSourceId _nextId = 1;
    float _masterVolume = 1.0f;
    bool _muted = false;
    bool _paused = false;
    Vec3 _listenerPosition{};
};

}  // namespace zk
