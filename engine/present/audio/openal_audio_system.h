#pragma once
// The sound system on OpenAL Soft. One instance per process at a time (it makes its context current);
// Open() refuses a second while the first lives.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/present/audio/audio_system.h"

// Opaque OpenAL types (as alc.h declares them), so that only the .cpp includes OpenAL.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace zk {

class OpenAlAudioSystem final : public AudioSystem {
  public:
    // Opens `deviceName` (empty: the default device). Null, with a logged reason, when no device or
    // context can be had (no sound card, no server): the caller then falls back to silence.
    static std::unique_ptr<OpenAlAudioSystem> Open(const std::string& deviceName = {});
    ~OpenAlAudioSystem() override;

    std::string_view BackendName() const override { return "openal"; }
    // The device's own name, e.g. "No Output" for OpenAL Soft's null driver.
    const std::string& DeviceName() const { return _deviceName; }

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
    int ActiveOneShotCount() const override;

    void SetMasterVolume(float volume) override;
    float GetMasterVolume() const override { return _masterVolume; }
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return _muted; }
    void SetListenerPosition(Vec3 position) override;
    Vec3 GetListenerPosition() const override { return _listenerPosition; }
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return _paused; }

    void Update(double realDeltaSeconds) override;

    // What OpenAL was told, read back from it: the listener's gain and a source's gain (0 for an
    // unknown id). Lets tests see that volume and mute reach the device.
    float DeviceListenerGain() const;
    float DeviceSourceGain(AudioSourceId id) const;

    // One-shots sound on a pool of this many extra voices; when all are busy the oldest is cut.
    static constexpr int MAX_ONE_SHOT_VOICES = 32;

  private:
    struct Source {
        AudioSourceSettings settings;
        std::uint32_t al = 0;    // OpenAL source name
        double startTime = 0.0;  // where the next Play starts
    };
    struct Voice {
        std::uint32_t al = 0;
        AudioSourceId owner = NO_AUDIO_SOURCE;
        ClipPtr clip;  // held while it plays
        float volumeScale = 1.0f;
        std::uint64_t startedAt = 0;  // order of starting, to find the oldest
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        std::uint32_t al = 0;
    };

    OpenAlAudioSystem(ALCdevice_struct* device, ALCcontext_struct* context, std::string deviceName);
    Source* Find(AudioSourceId id);
    const Source* Find(AudioSourceId id) const;
    std::uint32_t BufferFor(const ClipPtr& clip);
    void ReleaseExpiredBuffers();
    void ApplyGain(const Source& source);
    void ApplyPlacement(std::uint32_t al, const AudioSourceSettings& settings);
    void ApplyListenerGain();
    bool VoiceBusy(const Voice& voice) const;
    void StartVoice(ClipPtr clip, AudioSourceId owner, const AudioSourceSettings& placement, float gain);
    void StopVoicesOf(AudioSourceId owner);

    ALCdevice_struct* _device;
    ALCcontext_struct* _context;
    std::string _deviceName;
    std::unordered_map<AudioSourceId, Source> _sources;
    std::vector<Voice> _voices;
    std::unordered_map<const AudioClip*, Buffer> _buffers;
    AudioSourceId _nextId = 1;
    std::uint64_t _voiceSerial = 0;
    float _masterVolume = 1.0f;
    bool _muted = false;
    bool _paused = false;
    Vec3 _listenerPosition{};
};

}  // namespace zk
