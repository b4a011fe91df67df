#pragma once
// The sound system on OpenAL Soft. One instance per process at a time (it makes its context current);
// Open() refuses a second while the first lives.

#include <cstdint>
#include <filesystem>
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
    // The same mixer on no sound device: each Update mixes the time that passed (the game's frame time,
    // so a fast headless run captures what a player would hear, at its real length) and appends it to
    // `file`, a CAPTURE_RATE stereo WAV that is complete after every frame. Null, logged, when OpenAL
    // has no loopback device or the file cannot be written.
    static std::unique_ptr<OpenAlAudioSystem> OpenCapture(const std::filesystem::path& file);
    ~OpenAlAudioSystem() override;

    static constexpr int CAPTURE_RATE = 44100;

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
    // Sound that is stopped, restarted or seeked while audible fades out over OpenAL's gain ramp
    // (one mixing period) instead of being cut mid-swing, which clicks; its voice is freed after this.
    static constexpr double FADE_SECONDS = 0.1;
    // A start at a sample louder than this (of 32767) ramps in rather than jumping to it.
    static constexpr int LOUD_START_SAMPLE = 512;

  private:
    struct Source {
        AudioSourceSettings settings;
        std::uint32_t al = 0;    // OpenAL source name
        double startTime = 0.0;  // where the next Play starts
        // OpenAL starts a voice at its full gain, so a start mid-waveform would click. Such a start
        // holds the gain at 0 until the mixer has taken the voice once (its offset moved from this
        // frame); then the gain is set and OpenAL ramps it in. -1: no ramp pending.
        int rampFromFrame = -1;
    };
    struct Voice {
        std::uint32_t al = 0;
        AudioSourceId owner = NO_AUDIO_SOURCE;
        ClipPtr clip;  // held while it plays
        float volumeScale = 1.0f;
        std::uint64_t startedAt = 0;  // order of starting, to find the oldest
        double fadeLeft = -1.0;       // >= 0 while fading out after its source stopped
    };
    // Playback handed off by a source, ringing down to silence.
    struct Fader {
        std::uint32_t al = 0;
        ClipPtr clip;
        double remaining = FADE_SECONDS;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        std::uint32_t al = 0;
    };

    struct Capture;

    OpenAlAudioSystem(ALCdevice_struct* device, ALCcontext_struct* context, std::string deviceName,
                      std::unique_ptr<Capture> capture = nullptr);
    void MixIntoCapture(double seconds);
    Source* Find(AudioSourceId id);
    const Source* Find(AudioSourceId id) const;
    std::uint32_t BufferFor(const ClipPtr& clip);
    void ReleaseExpiredBuffers();
    void ApplyGain(const Source& source);
    void ApplyPlacement(std::uint32_t al, const AudioSourceSettings& settings);
    void ApplyListenerGain();
    // Gives the source's audible playback to a fader; with `replace` the source gets a fresh OpenAL
    // source with all its settings. False (nothing changed) when nothing audible was playing or no
    // fresh source can be had; the caller then stops or seeks directly.
    bool HandOff(Source& source, bool replace);
    // Starts the source's clip at `seconds`, ramping in when that lands mid-waveform.
    void StartAt(Source& source, double seconds);
    void Configure(Source& source);
    std::uint32_t TakeSpareSource();
    void ReleaseToSpare(std::uint32_t al);
    bool VoiceBusy(const Voice& voice) const;
    void StartVoice(ClipPtr clip, AudioSourceId owner, const AudioSourceSettings& placement, float gain);
    void StopVoicesOf(AudioSourceId owner);

    ALCdevice_struct* _device;
    ALCcontext_struct* _context;
    std::string _deviceName;
    std::unique_ptr<Capture> _capture;  // only on the loopback device
    std::unordered_map<AudioSourceId, Source> _sources;
    std::vector<Voice> _voices;
    std::vector<Fader> _faders;
    std::vector<std::uint32_t> _spare;  // stopped OpenAL sources ready for reuse
    std::unordered_map<const AudioClip*, Buffer> _buffers;
    AudioSourceId _nextId = 1;
    std::uint64_t _voiceSerial = 0;
    float _masterVolume = 1.0f;
    bool _muted = false;
    bool _paused = false;
    Vec3 _listenerPosition{};
};

}  // namespace zk
