#pragma once
// The sound system: sources that play clips, one-shots, and the listener (master volume, mute).
//
// Two backends implement it: OpenAL Soft (real output) and a silent one for headless runs and machines
// without a sound device. The silent backend keeps the same state as the real one — a playing source
// is playing, its position advances with Update() — so game logic behaves the same with or without
// sound.
//
// Everything is called from the main thread. Calls with an id that is not (or no longer) a source are
// ignored and getters answer the defaults below, so a destroyed source can never crash its caller.
//
// Coordinates are the world's: x right, y up, z away from the camera (which looks along +z).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/present/audio/audio_clip.h"

namespace zk {

// Handle of a source; 0 is never a source.
using AudioSourceId = std::uint32_t;
inline constexpr AudioSourceId NO_AUDIO_SOURCE = 0;

// Pitch is a playback-rate factor (1 = as recorded, 0.5 = an octave down and half as fast).
inline constexpr float MIN_PITCH = 0.0f;
inline constexpr float MAX_PITCH = 3.0f;
// Spatial sounds closer to the listener than this (world units) play at full volume; farther ones
// fall off as REFERENCE_DISTANCE / distance. The race camera sits about this far from the track.
inline constexpr float REFERENCE_DISTANCE = 15.0f;

// What a source is set to. Volumes are 0..1 and pitch MIN_PITCH..MAX_PITCH; setters clamp to these
// and ignore NaN.
struct AudioSourceSettings {
    ClipPtr clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool muted = false;    // plays on, silently (a ghost car's engine)
    bool spatial = false;  // false: heard at the listener (interface sounds, music)
    Vec3 position{};       // used when spatial
};

class AudioSystem {
  public:
    virtual ~AudioSystem() = default;
    AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // "openal" or "silent".
    virtual std::string_view BackendName() const = 0;

    // --- sources --------------------------------------------------------------------------------
    // A new, stopped source with default settings. Never NO_AUDIO_SOURCE.
    virtual AudioSourceId CreateSource() = 0;
    // Stops and frees the source (its one-shots stop too). Unknown ids are ignored.
    virtual void DestroySource(AudioSourceId id) = 0;
    virtual bool HasSource(AudioSourceId id) const = 0;
    // Settings of the source (defaults for an unknown id).
    virtual AudioSourceSettings GetSettings(AudioSourceId id) const = 0;

    // Changing the clip stops the source and rewinds it.
    virtual void SetClip(AudioSourceId id, ClipPtr clip) = 0;
    virtual void SetLoop(AudioSourceId id, bool loop) = 0;
    virtual void SetPitch(AudioSourceId id, float pitch) = 0;
    virtual void SetVolume(AudioSourceId id, float volume) = 0;
    virtual void SetSourceMuted(AudioSourceId id, bool muted) = 0;
    virtual void SetSpatial(AudioSourceId id, bool spatial) = 0;
    virtual void SetPosition(AudioSourceId id, Vec3 position) = 0;

    // Starts the clip from the source's current time: 0, or where SetTime put a stopped source.
    // On a source that is already playing it restarts from the beginning. Without a clip: nothing.
    virtual void Play(AudioSourceId id) = 0;
    // Stops and rewinds to 0; one-shots played on this source stop too.
    virtual void Stop(AudioSourceId id) = 0;
    // True from Play until Stop, the end of a clip that does not loop, or a clip change. Stays true
    // while the whole system is paused (the source resumes with it).
    virtual bool IsPlaying(AudioSourceId id) const = 0;
    // Position in the clip in seconds, 0 .. clip length. Advances by pitch × elapsed time while playing.
    virtual double GetTime(AudioSourceId id) const = 0;
    // Seeks, clamped to the clip (a looping clip wraps). On a stopped source it sets where Play starts.
    virtual void SetTime(AudioSourceId id, double seconds) = 0;

    // Plays `clip` once over whatever the source plays, at the source's volume × `volumeScale`, pitch
    // and position, without interrupting it. Null clips are ignored.
    virtual void PlayOneShot(AudioSourceId id, ClipPtr clip, float volumeScale = 1.0f) = 0;
    // Plays `clip` once at a world position, not tied to any source.
    virtual void PlayClipAtPoint(ClipPtr clip, Vec3 position, float volume = 1.0f) = 0;
    // One-shots still sounding.
    virtual int ActiveOneShotCount() const = 0;

    // --- listener -------------------------------------------------------------------------------
    // Global volume, 0..1, default 1; everything is heard at master × its own volume.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() const = 0;
    // Mute silences everything without forgetting the master volume.
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    virtual void SetListenerPosition(Vec3 position) = 0;
    virtual Vec3 GetListenerPosition() const = 0;
    // Holds every source and one-shot where it is (the application went to the background); time
    // stands still until resumed.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;

    // Once per frame with the real (unscaled) time since the last call: advances the silent backend's
    // clocks, notices clips that ended, frees finished one-shots.
    virtual void Update(double realDeltaSeconds) = 0;
};

struct AudioOptions {
    // No output at all: the silent backend, without trying a device.
    bool headless = false;
    // OpenAL device to open; empty for the system default.
    std::string deviceName;
    // Not empty: no device either, but everything is mixed as it would be heard and written to this
    // WAV file (also when headless), so a run can be listened to and checked afterwards.
    std::filesystem::path captureFile;
};

// The capture when one is asked for, else the OpenAL backend when a device opens, else (and when
// headless) the silent backend, so the game always has a working sound system. Logs which one it is.
std::unique_ptr<AudioSystem> CreateAudioSystem(const AudioOptions& options = {});

// Setter helpers shared by the backends: clamp to the documented ranges, keep `previous` for NaN.
float SanitizePitch(float pitch, float previous);
float SanitizeVolume(float volume, float previous);

}  // namespace zk
