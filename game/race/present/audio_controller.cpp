/*
 * Loads the shared clips and plays them through three child sources: interface sounds and jingles,
 * pings plus the delayed rank sound, and looping music. Awake creates the sources that the playing
 * methods dereference unchecked, so it has to run first. Music goes through SelectMusic, which
 * only swaps the held clip, and then PlayMusic, which hands it to the source. Jingles layer an
 * immediate or delayed clip with later ones by means of routines.
 */
#include "game/race/present/audio_controller.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_listener.h"
#include "engine/present/audio/audio_source.h"
#include "game/race/present/race_theme.h"

namespace zk {
namespace {

// Parameters are taken by value because the routine outlives its caller's arguments. The source is
// looked up again after the wait, so one destroyed meanwhile is skipped.
Routine PlayLater(Ref<AudioSource> source, ClipPtr clip, float volume, double seconds) {
    co_await WaitSeconds(seconds);
    if (AudioSource* s = source.Get()) s->PlayOneShot(clip, volume);
}

AudioSource& AddSource(GameObject& parent, Engine& engine, const char* name) {
    GameObject& object = engine.CreateObject(name);
    object.SetParent(&parent, false);
    return object.AddComponent<AudioSource>();
}

}  // namespace

std::filesystem::path AudioController::DefaultClipFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* assets = std::getenv("ZIPKART_ASSETS"); assets && *assets) {
        return std::filesystem::path(assets) / "audio";
    }
    return ZIPKART_AUDIO_DIR;
}

std::string AudioController::MusicClipName(int arena) {
    // Arenas below 1 count as 1. With 4 themes, arena 5 gives (5 - 1) % 4 + 1 = 1 and arena 4
    // stays 4.
    const int piece = (std::max(arena, 1) - 1) % RaceThemeCount() + 1;
    return "music_arena" + std::to_string(piece);
}

void AudioController::Awake() {
    ClipLibrary& clips = AudioEngineSystem::Of(GetEngine()).Clips();
    AudioPing1 = clips.Get("ping1");
    AudioPing2 = clips.Get("ping2");
    AudioPing3 = clips.Get("ping3");
    AudioPing4 = clips.Get("ping4");
    AudioSpawn = clips.Get("spawn");
    AudioFirework = clips.Get("firework");
    AudioExplosion1 = clips.Get("explosion1");
    AudioExplosion2 = clips.Get("explosion2");
    AudioFail = clips.Get("fail");
    AudioWin = clips.Get("win");
    AudioRank = clips.Get("rank");
    AudioOpen = clips.Get("click");
    AudioCoinUp = clips.Get("coin_up");
    AudioCoinDown = clips.Get("coin_down");
    AudioCountdown = clips.Get("countdown");
    _ui = &AddSource(Owner(), GetEngine(), "UIAudioSource");
    _ball = &AddSource(Owner(), GetEngine(), "BallAudioSource");
    _music = &AddSource(Owner(), GetEngine(), "MusicAudioSource");
}

void AudioController::Start() {
    _music->SetLoop(true);
    _music->SetClip(AudioMusic);
}

void AudioController::SelectMusic(int arena) {
    std::string name = MusicClipName(arena);
    // The name alone is not enough: while the held clip is null, selecting the same arena tries
    // the load again.
    if (name == _musicName && AudioMusic) return;
    // Read past the clip library, which keeps what it loads: the pieces are large, one plays at a time.
    AudioMusic = LoadAudioClip(AudioEngineSystem::Of(GetEngine()).Clips().Folder() / (name + ".wav"));
    _musicName = std::move(name);
}

void AudioController::PlayMusic() {
    if (!AudioMusic) SelectMusic(1);
    // A fade still running would go on lowering the volume set below.
    _musicFade.Kill();
    _music->Stop();
    _music->SetVolume(MUSIC_VOLUME);
    _music->SetClip(AudioMusic);
    _music->SetLoop(true);
    _music->Play();
}

void AudioController::StopMusic() {
    // Ends an earlier fade so that two tweens never drive the same volume; the new one starts from
    // whatever volume the source has now.
    _musicFade.Kill();
    AudioSource* music = _music;
    _musicFade = GetEngine()
                     .Tweens()
                     .To<float>(
                         music, [music] { return music->Volume(); }, [music](const float& v) { music->SetVolume(v); },
                         0.0f, MUSIC_FADE_SECONDS)
                     .SetEase(Ease::OutQuad);
}

void AudioController::PlayOneShot(const ClipPtr& clip) {
    _ui->PlayOneShot(clip);
}

void AudioController::PlayOneShot(const ClipPtr& clip, float volume) {
    _ui->PlayOneShot(clip, volume);
}

void AudioController::MuteAudio(bool mute) {
    AudioListener::SetVolume(GetEngine(), mute ? 0.0f : 1.0f);
}

void AudioController::PlayPing() {
    const ClipPtr* pings[] = {&AudioPing1, &AudioPing2, &AudioPing3, &AudioPing4};
    // Range has to yield 0 to 3 here, the valid indices of the array.
    _ball->PlayOneShot(*pings[GetEngine().GetRandom().Range(0, 4)]);
}

void AudioController::PlayRankUp() {
    _ui->PlayOneShot(AudioFirework, 0.8f);
    // Follows the firework by 0.55 s, on the other source.
    StartRoutine(PlayLater(_ball, AudioRank, 0.55f, 0.55));
}

void AudioController::PlayWin() {
    // Both waits count from this call, so the coin sound leads the win sound by 0.2 s.
    StartRoutine(PlayLater(_ui, AudioCoinUp, 0.25f, 0.45));
    StartRoutine(PlayLater(_ui, AudioWin, 1.0f, 0.65));
}

void AudioController::PlayFail() {
    _ui->PlayOneShot(AudioFail);
    StartRoutine(PlayLater(_ui, AudioCoinDown, 0.4f, 0.55));
}

}  // namespace zk
