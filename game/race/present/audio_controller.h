#pragma once
// The game's shared sounds: the looping race music, the interface sounds and the composed jingles,
// played through three sources, plus the global mute switch of the settings. Car sounds belong to the
// cars and the finish sound to the level. Lives on the controller hub for the whole run.

#include <filesystem>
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

    // Clips, loaded by name from the game's clip folder when the controller wakes. AudioMusic is the
    // selected arena's music (SelectMusic), loaded when selected.
    ClipPtr AudioPing1, AudioPing2, AudioPing3, AudioPing4, AudioSpawn, AudioFirework, AudioExplosion1, AudioExplosion2,
        AudioFail, AudioWin, AudioRank, AudioOpen, AudioCoinUp, AudioCoinDown, AudioMusic, AudioCountdown;

    // Where the game's clips are: the build renders them into its tree; $ZIPKART_ASSETS/audio when that
    // is set (an installed game, filled by `audiogen --out`).
    static std::filesystem::path DefaultClipFolder();
    // The clip name of arena `arena`'s music (1-based; one piece per race theme, arenas past them reuse
    // them from the start, as the themes do): "music_arena3".
    static std::string MusicClipName(int arena);

    void Awake() override;
    void Start() override;

    // The music PlayMusic plays from now on: arena `arena`'s. Only the selected piece is held in
    // memory (each is a minute and more of stereo sound); selecting the one already held keeps it.
    void SelectMusic(int arena);
    // Stops the music, sets its volume to 0.4 and plays it from the start (arena 1's when none is selected).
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
    std::string _musicName;  // clip name of AudioMusic
};

}  // namespace zk
