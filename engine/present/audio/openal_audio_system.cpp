/*
 * Plays sources and one-shots through OpenAL voices, either on a device or mixed into a WAV file.
 * A source keeps its settings and at most one voice. When an audible source is stopped, restarted
 * or moved, HandOff leaves the old voice fading in _faders and gives the source another from
 * _spare, so the cut does not click. One-shots use their own voices in _voices. Update must run
 * every frame: it mixes the capture, lifts held starts, ends fades, frees finished one-shots and
 * deletes the buffers of clips that are gone.
 */
#include "engine/present/audio/openal_audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/present/audio/clip_time.h"
#include "engine/present/audio/wav_file_writer.h"

namespace zk {

namespace {

// OpenAL is right-handed with the listener looking down -z; our camera looks along +z, so z flips.
void ToAl(Vec3 p, float out[3]) {
    // A point five units ahead and two to the right, (2, 0, 5), becomes (2, 0, -5).
    out[0] = p.x;
    out[1] = p.y;
    out[2] = -p.z;
}

void LogAlError(const char* what) {
    // alGetError also clears the recorded error, so a warning may stem from any AL call since the
    // last check, not just from the step named in it.
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) log::Warning("audio: OpenAL error 0x{:x} in {}", error, what);
}

// The frame at `seconds`, held to 0 .. FrameCount() - 1: in a 1 s clip at 44100 Hz, 1.0 gives
// 44099, not 44100. The clip must have at least one frame, or the clamp's upper bound would lie
// below its lower one.
ALint FrameOffset(const AudioClip& clip, double seconds) {
    auto frames = static_cast<std::int64_t>(std::floor(seconds * clip.SampleRate()));
    return static_cast<ALint>(std::clamp<std::int64_t>(frames, 0, static_cast<std::int64_t>(clip.FrameCount()) - 1));
}

// Turns away null and zero-frame clips, which is what lets FrameOffset and LoudAt pick a frame
// without checking again.
bool Playable(const ClipPtr& clip) {
    return clip && clip->FrameCount() > 0;
}

// True when either channel of the frame lies beyond the threshold, on the positive or the negative
// side. Samples are interleaved, so frame 10 of a stereo clip is read at indices 20 and 21.
bool LoudAt(const AudioClip& clip, ALint frame) {
    auto first = static_cast<std::size_t>(frame) * static_cast<std::size_t>(clip.Channels());
    for (std::size_t c = 0; c < static_cast<std::size_t>(clip.Channels()); ++c) {
        if (std::abs(static_cast<int>(clip.Samples()[first + c])) > OpenAlAudioSystem::LOUD_START_SAMPLE) return true;
    }
    return false;
}

ALint SourceState(ALuint al) {
    // Starts as stopped, so a query that fails reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(al, AL_SOURCE_STATE, &state);
    return state;
}

// OpenAL calls go to the one current context, so a second system would silently steer the first's
// sources. Only one may be open at a time.
bool instanceOpen = false;

}  // namespace

// Held only by a system made through OpenCapture; elsewhere a null _capture means that a real
// device does the mixing.
struct OpenAlAudioSystem::Capture {
    LPALCRENDERSAMPLESSOFT render = nullptr;
    WavFileWriter file;
    double owedFrames = 0.0;  // time passed but not yet mixed, in frames
    // Interleaved stereo, two values per frame; kept between calls so that its memory is reused.
    std::vector<std::int16_t> buffer;
};

// Opens a loopback device, which mixes only when asked to, so the elapsed time given to Update
// decides how much sound is made. Each failure undoes what was set up before it and returns null,
// which lets CreateAudioSystem go on to the next backend.
std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::OpenCapture(const std::filesystem::path& file) {
    if (instanceOpen) {
        log::Warning("audio: an OpenAL sound system is already open; not opening a second");
        return nullptr;
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        log::Warning("audio: this OpenAL has no loopback device; cannot capture sound");
        return nullptr;
    }
    // Extension functions are looked up by name at run time and may come back null, so the device
    // is opened only when both were found.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto capture = std::make_unique<Capture>();
    capture->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback && capture->render ? openLoopback(nullptr) : nullptr;
    if (device == nullptr) {
        log::Warning("audio: cannot open an OpenAL loopback device; cannot capture sound");
        return nullptr;
    }
    // Pairs of key and value, ended by 0. They must agree with the buffer in MixIntoCapture and
    // with the file's header: 16-bit stereo at CAPTURE_RATE.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 CAPTURE_RATE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        log::Warning("audio: cannot create an OpenAL loopback context (error 0x{:x})", alcGetError(device));
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    if (!capture->file.Open(file, CAPTURE_RATE, 2)) {
        log::Warning("audio: cannot write the sound capture {}", file.string());
        // Undone in reverse order: a context must no longer be current when it is destroyed, and
        // must be gone before its device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    log::Info("audio: capturing what plays into {}", file.string());
    return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(device, context, "capture", std::move(capture)));
}

// Mixes as many whole frames as the time is worth and carries the fraction over, so rounding does
// not add up over a run. If each call is worth 800.6 frames, the first mixes 800 and keeps 0.6;
// the second has 801.2, mixes 801 and keeps 0.2.
void OpenAlAudioSystem::MixIntoCapture(double seconds) {
    Capture& capture = *_capture;
    capture.owedFrames += seconds * CAPTURE_RATE;
    auto frames = static_cast<std::size_t>(capture.owedFrames);
    if (frames == 0) return;
    capture.owedFrames -= static_cast<double>(frames);
    capture.buffer.resize(frames * 2);
    if (_paused) {
        // A paused device is silent, and the capture keeps the timeline.
        std::fill(capture.buffer.begin(), capture.buffer.end(), std::int16_t{0});
    } else {
        capture.render(_device, capture.buffer.data(), static_cast<ALCsizei>(frames));
    }
    if (!capture.file.Append(capture.buffer.data(), frames)) {
        log::Warning("audio: the sound capture could not be written further; it stops here");
        capture.file.Close();
    }
}

std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::Open(const std::string& deviceName) {
    if (instanceOpen) {
        log::Warning("audio: an OpenAL sound system is already open; not opening a second");
        return nullptr;
    }
    // A null name asks OpenAL for the default device, so an empty deviceName is turned into null.
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        log::Warning("audio: no OpenAL device{}{}", deviceName.empty() ? "" : " named ", deviceName);
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        log::Warning("audio: cannot create an OpenAL context (error 0x{:x})", alcGetError(device));
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // The name may come back null, from which a std::string cannot be built.
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(device, context, name ? name : ""));
}

// Takes over the device and the context, which must already be current, because the al calls below
// act on the current one. instanceOpen is set here and not earlier, so an attempt that failed does
// not block the next.
OpenAlAudioSystem::OpenAlAudioSystem(ALCdevice* device, ALCcontext* context, std::string deviceName,
                                     std::unique_ptr<Capture> capture)
    : _device(device), _context(context), _deviceName(std::move(deviceName)), _capture(std::move(capture)) {
    instanceOpen = true;
    // Gain falls as reference / distance and is held at 1 inside the reference: with
    // REFERENCE_DISTANCE at 15, a sound 30 units away is heard at half gain and one 5 units away
    // at full gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};  // looking along world +z, y up
    alListenerfv(AL_ORIENTATION, orientation);
    ApplyListenerGain();
    LogAlError("setup");
    log::Info("audio: OpenAL output on \"{}\"", _deviceName);
}

OpenAlAudioSystem::~OpenAlAudioSystem() {
    // The deletions below act on the current context. Voices go before buffers, since OpenAL
    // refuses to delete a buffer that is still attached to a source.
    alcMakeContextCurrent(_context);
    for (auto& [id, source] : _sources) alDeleteSources(1, &source.al);
    for (Voice& voice : _voices) alDeleteSources(1, &voice.al);
    for (Fader& fader : _faders) alDeleteSources(1, &fader.al);
    for (ALuint al : _spare) alDeleteSources(1, &al);
    for (auto& [key, buffer] : _buffers) alDeleteBuffers(1, &buffer.al);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
    instanceOpen = false;
    if (_capture)
        log::Info("audio: captured {:.1f} s of sound",
                  static_cast<double>(_capture->file.FramesWritten()) / CAPTURE_RATE);
}

// Null for an id that was never given out or is already destroyed; the calls below that take an id
// test for this, which is how unknown ids come to be ignored.
OpenAlAudioSystem::Source* OpenAlAudioSystem::Find(AudioSourceId id) {
    auto it = _sources.find(id);
    return it == _sources.end() ? nullptr : &it->second;
}

const OpenAlAudioSystem::Source* OpenAlAudioSystem::Find(AudioSourceId id) const {
    auto it = _sources.find(id);
    return it == _sources.end() ? nullptr : &it->second;
}

// Uploads a clip on first use and shares the buffer between the voices that play it. Entries are
// keyed by the clip's address, which can be reused after a clip is freed, so a hit counts only if
// the weak pointer still leads to this very clip. `clip` must not be null.
std::uint32_t OpenAlAudioSystem::BufferFor(const ClipPtr& clip) {
    auto it = _buffers.find(clip.get());
    if (it != _buffers.end()) {
        if (it->second.clip.lock() == clip) return it->second.al;
        // An earlier clip at the same address is gone; nothing can still be attached to its buffer.
        alDeleteBuffers(1, &it->second.al);
        _buffers.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& samples = clip->Samples();
    // The size is in bytes: 1000 stereo frames are 2000 samples and 4000 bytes.
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip->SampleRate());
    LogAlError("uploading a clip");
    // Stored as a weak reference, so the cache does not keep a clip alive.
    _buffers.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

void OpenAlAudioSystem::ReleaseExpiredBuffers() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.al);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

// Every volume or mute change to a source's voice comes through here, so neither can make a held
// start audible too early. The volume setting itself stays untouched, which is what brings it back
// on unmuting.
void OpenAlAudioSystem::ApplyGain(const Source& source) {
    bool held = source.rampFromFrame >= 0 || source.settings.muted;
    alSourcef(source.al, AL_GAIN, held ? 0.0f : source.settings.volume);
}

// Puts all the settings on the source's voice. The voice must not be playing, because OpenAL
// refuses to change the buffer of a playing source; buffer 0 leaves it with nothing to play.
void OpenAlAudioSystem::Configure(Source& source) {
    const ClipPtr& clip = source.settings.clip;
    alSourcei(source.al, AL_BUFFER, Playable(clip) ? static_cast<ALint>(BufferFor(clip)) : 0);
    alSourcei(source.al, AL_LOOPING, source.settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.al, AL_PITCH, source.settings.pitch);
    ApplyPlacement(source.al, source.settings);
    ApplyGain(source);
}

// Reuses a released voice before asking OpenAL for a new one. Returns 0, which is never a valid
// source name, when there is none to be had; callers must test for it.
std::uint32_t OpenAlAudioSystem::TakeSpareSource() {
    if (!_spare.empty()) {
        ALuint al = _spare.back();
        _spare.pop_back();
        return al;
    }
    ALuint al = 0;
    alGenSources(1, &al);
    return alGetError() == AL_NO_ERROR ? al : 0;
}

void OpenAlAudioSystem::ReleaseToSpare(std::uint32_t al) {
    // Stopped first, as the buffer cannot be detached during play; an attached buffer could not be
    // deleted later.
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, 0);
    _spare.push_back(al);
}

// Moves an audible voice into _faders and, with `replace`, gives the source another one, stopped
// and configured. Without `replace` the source is left with no voice. False means that nothing was
// changed and the caller must deal with the old voice itself: there is none, it is not playing,
// its gain is 0 so a cut cannot click, or no replacement could be had.
bool OpenAlAudioSystem::HandOff(Source& source, bool replace) {
    if (source.al == 0 || SourceState(source.al) != AL_PLAYING) return false;
    float gain = 0.0f;
    alGetSourcef(source.al, AL_GAIN, &gain);
    if (gain <= 0.0f) return false;
    ALuint fresh = 0;
    // Taken before the old voice is touched, so that a failure here leaves the source playing as
    // it was.
    if (replace && (fresh = TakeSpareSource()) == 0) return false;
    // Already mixing, so OpenAL ramps this gain change down instead of jumping.
    alSourcef(source.al, AL_GAIN, 0.0f);
    _faders.push_back({source.al, source.settings.clip, FADE_SECONDS});
    source.al = fresh;
    // Cleared before Configure, whose ApplyGain would otherwise hold the new voice at 0.
    source.rampFromFrame = -1;
    if (fresh != 0) Configure(source);
    return true;
}

// Needs a playable clip whose buffer is attached to a stopped voice. Starting on a loud sample
// would click, so such a start is held at gain 0 with its frame kept in rampFromFrame, and Update
// raises the gain once the voice has moved on.
void OpenAlAudioSystem::StartAt(Source& source, double seconds) {
    const AudioClip& clip = *source.settings.clip;
    ALint frame = FrameOffset(clip, seconds);
    // -1 stands for no hold, since 0 is a valid start frame.
    source.rampFromFrame = LoudAt(clip, frame) ? frame : -1;
    // Set before the voice starts, so that not even the first mixed samples of a held start are
    // heard at full gain.
    ApplyGain(source);
    // OpenAL Soft keeps an offset set on a stopped source and applies it when the source starts, so
    // the first mixed sample is already at the start point.
    if (frame > 0) alSourcei(source.al, AL_SAMPLE_OFFSET, frame);
    alSourcePlay(source.al);
    LogAlError("playing a source");
}

// Serves sources and one-shots alike. All three properties are written each time, because a reused
// voice may last have been placed differently.
void OpenAlAudioSystem::ApplyPlacement(std::uint32_t al, const AudioSourceSettings& settings) {
    float position[3] = {0.0f, 0.0f, 0.0f};
    if (settings.spatial) ToAl(settings.position, position);
    // A non-spatial source sits on the listener, so it is heard at full volume and centred.
    alSourcei(al, AL_SOURCE_RELATIVE, settings.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(al, AL_POSITION, position);
    alSourcef(al, AL_REFERENCE_DISTANCE, REFERENCE_DISTANCE);
}

void OpenAlAudioSystem::ApplyListenerGain() {
    // Mute replaces the gain but leaves _masterVolume alone, so unmuting restores it.
    alListenerf(AL_GAIN, _muted ? 0.0f : _masterVolume);
}

AudioSourceId OpenAlAudioSystem::CreateSource() {
    AudioSourceId id = _nextId++;
    Source source;
    source.al = TakeSpareSource();
    if (source.al == 0) {
        // Out of device voices: the id stays valid and keeps its settings, but the source never plays.
        log::Warning("audio: no OpenAL voice left for a new source");
    } else {
        // A reused voice still has the loop, pitch and gain of its last user; this sets them to
        // the defaults.
        Configure(source);
    }
    _sources.emplace(id, std::move(source));
    return id;
}

void OpenAlAudioSystem::DestroySource(AudioSourceId id) {
    Source* source = Find(id);
    if (!source) return;
    StopVoicesOf(id);
    // No replacement is needed, as the source is about to go. On success the source's voice is 0,
    // so the release below is skipped and the voice does not end up in both _faders and _spare.
    HandOff(*source, false);
    if (source->al != 0) ReleaseToSpare(source->al);
    _sources.erase(id);
}

AudioSourceSettings OpenAlAudioSystem::GetSettings(AudioSourceId id) const {
    const Source* source = Find(id);
    return source ? source->settings : AudioSourceSettings{};
}

void OpenAlAudioSystem::SetClip(AudioSourceId id, ClipPtr clip) {
    Source* source = Find(id);
    if (!source) return;
    // A seek made on the old clip must not decide where the new one starts.
    source->startTime = 0.0;
    source->settings.clip = std::move(clip);
    if (source->al != 0) {
        // Either way the source now has a stopped voice, which Configure needs to change the
        // buffer.
        if (!HandOff(*source, true)) alSourceStop(source->al);
        source->rampFromFrame = -1;
        Configure(*source);
        LogAlError("setting a clip");
    }
}

void OpenAlAudioSystem::SetLoop(AudioSourceId id, bool loop) {
    Source* source = Find(id);
    if (!source) return;
    // Recorded even for a source without a voice, so GetSettings still reports it.
    source->settings.loop = loop;
    if (source->al != 0) alSourcei(source->al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioSystem::SetPitch(AudioSourceId id, float pitch) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.pitch = SanitizePitch(pitch, source->settings.pitch);
    if (source->al != 0) alSourcef(source->al, AL_PITCH, source->settings.pitch);
}

void OpenAlAudioSystem::SetVolume(AudioSourceId id, float volume) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.volume = SanitizeVolume(volume, source->settings.volume);
    if (source->al != 0) ApplyGain(*source);
}

void OpenAlAudioSystem::SetSourceMuted(AudioSourceId id, bool muted) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.muted = muted;
    if (source->al != 0) ApplyGain(*source);
}

void OpenAlAudioSystem::SetSpatial(AudioSourceId id, bool spatial) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.spatial = spatial;
    if (source->al != 0) ApplyPlacement(source->al, source->settings);
}

void OpenAlAudioSystem::SetPosition(AudioSourceId id, Vec3 position) {
    Source* source = Find(id);
    if (!source) return;
    source->settings.position = position;
    // A non-spatial source only remembers the position; SetSpatial applies it when it is switched
    // on.
    if (source->al != 0 && source->settings.spatial) ApplyPlacement(source->al, source->settings);
}

void OpenAlAudioSystem::Play(AudioSourceId id) {
    Source* source = Find(id);
    if (!source || !Playable(source->settings.clip) || source->al == 0) return;
    // After SetTime(2.5) on a stopped source, the first Play starts at 2.5 s; a second Play while
    // it sounds starts at 0. The stored time is used up by one Play.
    ALint state = SourceState(source->al);
    double start = state == AL_PLAYING || state == AL_PAUSED ? 0.0 : source->startTime;
    source->startTime = 0.0;
    if (!HandOff(*source, true)) alSourceStop(source->al);
    StartAt(*source, start);
}

void OpenAlAudioSystem::Stop(AudioSourceId id) {
    Source* source = Find(id);
    if (!source) return;
    source->startTime = 0.0;
    // An audible voice fades out on its own while the source takes a stopped one, so IsPlaying
    // answers false at once.
    if (source->al != 0 && !HandOff(*source, true)) alSourceStop(source->al);
    source->rampFromFrame = -1;
    // Restores the volume when the stop came while a loud start was still held at 0.
    if (source->al != 0) ApplyGain(*source);
    StopVoicesOf(id);
}

bool OpenAlAudioSystem::IsPlaying(AudioSourceId id) const {
    const Source* source = Find(id);
    if (!source || source->al == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source->al, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenAlAudioSystem::GetTime(AudioSourceId id) const {
    const Source* source = Find(id);
    if (!source) return 0.0;
    // A clip that ran to its end reads 0, because Play cleared startTime.
    if (!IsPlaying(id)) return source->startTime;
    ALint frames = 0;
    // OpenAL counts this offset in frames, not in single samples, so the channel count plays no
    // part: 22050 in a 44100 Hz clip is 0.5 s.
    alGetSourcei(source->al, AL_SAMPLE_OFFSET, &frames);
    return static_cast<double>(frames) / source->settings.clip->SampleRate();
}

void OpenAlAudioSystem::SetTime(AudioSourceId id, double seconds) {
    Source* source = Find(id);
    if (!source) return;
    // For a 2 s clip, 5 s becomes 1 s when looping and 2 s when not. Passing the current time as
    // the previous one makes NaN leave the position as it is.
    double time = ClampClipTime(source->settings, seconds, GetTime(id));
    if (!IsPlaying(id)) {
        source->startTime = time;
        return;
    }
    const AudioClip& clip = *source->settings.clip;
    if (!source->settings.loop && time >= clip.Length()) {
        // Seeking to the very end of a clip that does not loop ends it, as playing there would.
        Stop(id);
        return;
    }
    // The old voice fades out from where it was while the new one starts at the target, so the
    // jump is not heard as a click.
    if (HandOff(*source, true)) {
        StartAt(*source, time);
        return;
    }
    // Not audible (muted, silent or still ramping in): jump directly.
    ALint frame = FrameOffset(clip, time);
    // The held start moves along with the jump; otherwise Update would take the new offset for
    // progress made by the mixer and raise the gain too early.
    if (source->rampFromFrame >= 0) source->rampFromFrame = frame;
    alSourcei(source->al, AL_SAMPLE_OFFSET, frame);
    LogAlError("seeking a source");
}

bool OpenAlAudioSystem::VoiceBusy(const Voice& voice) const {
    // Update clears the clip of a finished one-shot, so a voice without one is free and OpenAL
    // need not be asked. A voice that is fading out still counts as busy.
    if (!voice.clip) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.al, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Takes the first idle voice, else makes a new one up to MAX_ONE_SHOT_VOICES, else cuts off the
// one that started longest ago. The sound is dropped only when there is no voice at all. `clip`
// must be playable.
void OpenAlAudioSystem::StartVoice(ClipPtr clip, AudioSourceId owner, const AudioSourceSettings& placement,
                                   float gain) {
    Voice* voice = nullptr;
    for (Voice& v : _voices) {
        if (!VoiceBusy(v)) {
            voice = &v;
            break;
        }
    }
    if (voice == nullptr && static_cast<int>(_voices.size()) < MAX_ONE_SHOT_VOICES) {
        Voice fresh;
        alGenSources(1, &fresh.al);
        if (alGetError() == AL_NO_ERROR) {
            _voices.push_back(std::move(fresh));
            voice = &_voices.back();
        }
    }
    if (voice == nullptr) {
        if (_voices.empty()) return;
        voice = &*std::min_element(_voices.begin(), _voices.end(),
                                   [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; });
    }
    // A voice taken over may still be playing, and its buffer can be changed only once it is
    // stopped.
    alSourceStop(voice->al);
    alSourcei(voice->al, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    ApplyPlacement(voice->al, placement);
    alSourcef(voice->al, AL_PITCH, placement.pitch);
    // PlayClipAtPoint hands its volume on unclamped, so the range is enforced here.
    alSourcef(voice->al, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcei(voice->al, AL_LOOPING, AL_FALSE);
    alSourcePlay(voice->al);
    LogAlError("starting a one-shot");
    voice->owner = owner;
    voice->clip = std::move(clip);
    // A counter rather than a clock, so one-shots started in the same frame still have an order:
    // of 4, 7 and 5, the voice with 4 is replaced first.
    voice->startedAt = ++_voiceSerial;
    // The voice may have been fading when it was taken; an old countdown would make Update cut the
    // new sound short.
    voice->fadeLeft = -1.0;
}

void OpenAlAudioSystem::StopVoicesOf(AudioSourceId owner) {
    for (Voice& voice : _voices) {
        if (voice.owner != owner || !voice.clip) continue;
        // Ramped down by OpenAL and freed by Update once silent, so a cut one-shot does not click.
        alSourcef(voice.al, AL_GAIN, 0.0f);
        voice.fadeLeft = FADE_SECONDS;
        // Without an owner, the fading voice no longer follows the source, and a second Stop does
        // not start its fade again.
        voice.owner = NO_AUDIO_SOURCE;
    }
}

void OpenAlAudioSystem::PlayOneShot(AudioSourceId id, ClipPtr clip, float volumeScale) {
    Source* source = Find(id);
    if (!source || !Playable(clip) || !std::isfinite(volumeScale)) return;
    // Fixed when the one-shot starts: volume 0.5 at scale 0.5 gives 0.25, and a scale above 1
    // counts as 1. Later volume, mute or pitch changes on the source do not reach it; only its
    // position is followed.
    float gain = source->settings.muted ? 0.0f : source->settings.volume * std::clamp(volumeScale, 0.0f, 1.0f);
    StartVoice(std::move(clip), id, source->settings, gain);
}

void OpenAlAudioSystem::PlayClipAtPoint(ClipPtr clip, Vec3 position, float volume) {
    if (!Playable(clip) || !std::isfinite(volume)) return;
    AudioSourceSettings placement;
    placement.spatial = true;
    placement.position = position;
    // With no owner, stopping a source cannot end this sound and Update leaves it where it was
    // placed.
    StartVoice(std::move(clip), NO_AUDIO_SOURCE, placement, volume);
}

int OpenAlAudioSystem::ActiveOneShotCount() const {
    // One-shots that were cut and are only fading out are not counted, though their voices are
    // still busy.
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [this](const Voice& v) { return v.fadeLeft < 0 && VoiceBusy(v); }));
}

void OpenAlAudioSystem::SetMasterVolume(float volume) {
    _masterVolume = SanitizeVolume(volume, _masterVolume);
    ApplyListenerGain();
}

void OpenAlAudioSystem::SetMuted(bool muted) {
    _muted = muted;
    ApplyListenerGain();
}

void OpenAlAudioSystem::SetListenerPosition(Vec3 position) {
    _listenerPosition = position;
    float p[3];
    ToAl(position, p);
    alListenerfv(AL_POSITION, p);
}

void OpenAlAudioSystem::SetPaused(bool paused) {
    if (paused == _paused) return;
    // Set before the device is asked, because MixIntoCapture reads this flag to write silence.
    _paused = paused;
    if (_capture) return;  // the capture writes silence while paused
    // Pausing the whole device keeps every source's state and offset exactly where it is.
    if (alcIsExtensionPresent(_device, "ALC_SOFT_pause_device") == ALC_FALSE) {
        log::Warning("audio: the OpenAL device cannot pause; sound goes on in the background");
        return;
    }
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(_device, "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(_device, "alcDeviceResumeSOFT"));
    if (paused && pause) pause(_device);
    if (!paused && resume) resume(_device);
}

void OpenAlAudioSystem::Update(double realDeltaSeconds) {
    // Negative and NaN deltas both count as 0, since NaN > 0.0 is false.
    double elapsed = realDeltaSeconds > 0.0 ? realDeltaSeconds : 0.0;
    // The time this frame took, with what it started: a sound begins at the start of the frame that
    // started it, within a frame of when a device would play it.
    if (_capture && _capture->file.IsOpen()) MixIntoCapture(elapsed);
    for (auto& [id, source] : _sources) {
        if (source.rampFromFrame < 0 || source.al == 0) continue;
        // Preset to the start frame, so a failed query reads as not having moved yet.
        ALint frame = source.rampFromFrame;
        alGetSourcei(source.al, AL_SAMPLE_OFFSET, &frame);
        // Once the mixer has moved the voice on, a gain change is ramped rather than jumped.
        if (frame != source.rampFromFrame || SourceState(source.al) != AL_PLAYING) {
            // Cleared first, because ApplyGain would otherwise still see the hold and set 0 again.
            source.rampFromFrame = -1;
            ApplyGain(source);
        }
    }
    for (Fader& fader : _faders) {
        // With 0.02 s left and frames of 0.016 s, the voice is kept for one more frame and
        // released in the second.
        fader.remaining -= elapsed;
        if (fader.remaining <= 0.0) ReleaseToSpare(fader.al);
    }
    // The same test as in the loop above, so exactly the released faders are dropped and none is
    // put into _spare twice.
    std::erase_if(_faders, [](const Fader& fader) { return fader.remaining <= 0.0; });
    for (Voice& voice : _voices) {
        if (!voice.clip) continue;
        if (voice.fadeLeft >= 0.0) {
            voice.fadeLeft -= elapsed;
            if (voice.fadeLeft < 0.0) {
                // Stopping it here makes VoiceBusy false, so the step below frees the voice in
                // this same pass.
                alSourceStop(voice.al);
                voice.fadeLeft = -1.0;
            }
        }
        if (!VoiceBusy(voice)) {
            // Detached before the clip is let go: if this was the clip's last holder, its buffer
            // is deleted at the end of this Update, which OpenAL refuses while a voice has it
            // attached.
            alSourcei(voice.al, AL_BUFFER, 0);
            voice.clip.reset();
            voice.owner = NO_AUDIO_SOURCE;
            continue;
        }
        // One-shots on a source follow it as it moves.
        if (const Source* owner = Find(voice.owner); owner && owner->settings.spatial) {
            ApplyPlacement(voice.al, owner->settings);
        }
    }
    ReleaseExpiredBuffers();
    LogAlError("update");
}

float OpenAlAudioSystem::DeviceListenerGain() const {
    // Reads back what OpenAL holds, so a mute shows as 0 whatever the master volume is. The -1 is
    // no possible gain and remains only if the query fails.
    float gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

float OpenAlAudioSystem::DeviceSourceGain(AudioSourceId id) const {
    const Source* source = Find(id);
    // A source without a voice is silent, hence 0; a muted source or a held start also reads 0.
    if (!source || source->al == 0) return 0.0f;
    float gain = -1.0f;
    alGetSourcef(source->al, AL_GAIN, &gain);
    return gain;
}

}  // namespace zk
