#pragma once
// Component that plays sound from its object: one clip at a time (Play/Stop, looping, pitch, volume,
// seek), plus any number of one-shots over it. Spatial sources follow their object's world position
// every frame; non-spatial ones (the default: music, interface sounds) are heard at the listener.
//
// Settings may be made before or after the object wakes; they are kept in the component and applied
// to the sound system. Disabling the component (or deactivating its object) stops it, as does
// destroying it. Playing a disabled source does nothing.

#include "engine/core/component.h"
#include "engine/present/audio/audio_system.h"

namespace zk {

class AudioSource : public Component {
  public:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetClip(ClipPtr clip);
    ClipPtr Clip() const { return _settings.clip; }
    void SetLoop(bool loop);
    bool Loop() const { return _settings.loop; }
    // MIN_PITCH..MAX_PITCH; 1 plays as recorded.
    void SetPitch(float pitch);
    float Pitch() const { return _settings.pitch; }
    // 0..1.
    void SetVolume(float volume);
    float Volume() const { return _settings.volume; }
    // A muted source plays on silently.
    void SetMute(bool muted);
    bool Mute() const { return _settings.muted; }
    void SetSpatial(bool spatial);
    bool Spatial() const { return _settings.spatial; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip (see AudioSystem::GetTime / SetTime).
    double Time() const;
    void SetTime(double seconds);
    // `clip` once over what plays, at Volume() × volumeScale.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

    // A clip played once at a world position, without a source (an explosion, a pad).
    static void PlayClipAtPoint(Engine& engine, ClipPtr clip, Vec3 position, float volume = 1.0f);

  private:
    AudioSystem* _system = nullptr;  // the engine's, from Awake until OnDestroy
    AudioSourceId _id = NO_AUDIO_SOURCE;
    AudioSourceSettings _settings;
};

}  // namespace zk
