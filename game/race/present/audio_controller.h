#pragma once
// The game's shared sounds: the looping race music, the interface sounds and the composed jingles,
// played through three sources, plus the global mute switch of the settings. Car sounds belong to the
// cars and the finish sound to the level. Lives on the controller hub for the whole run.

#include <string>

#include "engine/core/component.h"
#include "engine/core/tween.h"
#include "engine/present/audio/audio_clip.h"

namespace zk {

class AudioSource;

class AudioController : public Component {
  public:
    static constexpr float MUSIC_VOLUME = 0.4f;
    static constexpr double MUSIC_FADE_SECONDS = 2.0;

    // Clips, loaded by name from the game's clip folder when the controller wakes.
    ClipPtr AudioPing1, AudioPing2, AudioPing3, AudioPing4, AudioSpawn, AudioFirework, AudioExplosion1, AudioExplosion2,
        AudioFail, AudioWin, AudioRank, AudioOpen, AudioCoinUp, AudioCoinDown, AudioMusic, AudioCountdown;

    void Awake() override;
    void Start() override;

    // Stops the music, sets its volume to 0.4 and plays it from the start.
    void PlayMusic();
    // Fades the music to silence over 2 s (ease-out quadratic); it plays on silently until PlayMusic.
    void StopMusic();
    void PlayOneShot(const ClipPtr& clip);
    void PlayOneShot(const ClipPtr& clip, float volume);
    // The global listener volume: 0 when muted, 1 otherwise.
    void MuteAudio(bool mute);
    // One of the four pings, chosen uniformly, on the ball source.
    void PlayPing();
    void PlayRankUp();
    void PlayWin();
    void PlayFail();

    AudioSource* UIAudioSource() const { return _ui; }
    AudioSource* BallAudioSource() const { return _ball; }
    AudioSource* MusicAudioSource() const { return _music; }

  private:
    AudioSource* _ui = nullptr;
    AudioSource* _ball = nullptr;
    AudioSource* _music = nullptr;
    Tween _musicFade;
};

}  // namespace zk
