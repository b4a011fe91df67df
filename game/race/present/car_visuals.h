#pragma once
// How a car looks and sounds: the car picture drawn to its template's proportions and colours (ghosts
// see-through), the boost flame, dust from the rear wheel while it drives, a puff when it lands, the
// explosion burst, the engine sound with its fades, the pad and explosion sounds and the "+n" flip label
// (one per car: a flip while it is up updates it). Added to every car by the race presentation; the car
// calls it through CarEffects, and it only reads the car's state, never changes it.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "engine/present/audio/audio_clip.h"
#include "game/race/car_effects.h"

namespace zk {

class AudioSource;
class ObjectPool;
class Car;
class ParticleSystem;
class SpeedLines;
class SpriteRenderer;

class CarVisuals : public Component, public CarEffects {
  public:
    static constexpr float AUDIO_IN_TIME = 5.0f;   // seconds of the engine sound's fade-in
    static constexpr float AUDIO_OUT_TIME = 1.5f;  // seconds of its fade-out and pitch drop
    static constexpr float GHOST_ALPHA = 0.5f;
    static constexpr int PICTURE_PIXELS_PER_UNIT = 110;  // the car picture's resolution
    static constexpr float DUST_RATE = 22;               // puffs per second while driving on the ground
    static constexpr float LANDING_AIR_SECONDS = 0.35f;  // airborne at least this long: a landing puff

    void Awake() override;
    void Update() override;
    // Where the flip labels come from; one is taken and given back at once so that the pool holds one.
    void SetFlipLabels(ObjectPool* pool);

    void StartEngineSound(float speed) override;
    void FadeEngineSoundOut() override;
    void MuteEngineSound() override;
    void PlayBoostFlame() override;
    void StopBoostFlame() override;
    void PlayExplosion(Vec2 position) override;
    void PlaySpeedUp(Vec2 position) override;
    void SetBodyVisible(bool visible) override;
    void SetBodyDrawingOrder(int order) override;
    void ShowFlipCount(int count, Vec2 position) override;

    const SpriteRenderer* Body() const { return _body; }
    const ParticleSystem* Dust() const { return _dust; }
    const ParticleSystem* LandingPuff() const { return _landing; }
    const SpeedLines* Lines() const { return _speedLines; }

  private:
    SpriteRenderer& AddPart(const char* name, Vec2 offset, int orderOffset);

    std::vector<std::pair<SpriteRenderer*, int>> _parts;  // part and its order above the body
    SpriteRenderer* _body = nullptr;
    SpriteRenderer* _flame = nullptr;
    ParticleSystem* _explosion = nullptr;
    ParticleSystem* _dust = nullptr;
    ParticleSystem* _landing = nullptr;
    float _airSeconds = 0;
    SpeedLines* _speedLines = nullptr;  // the player's car only, made at its first boost
    AudioSource* _engineSound = nullptr;
    ClipPtr _speedUpClip;
    ClipPtr _explodeClip;
    Tween _audioAccelerateTween;
    Tween _audioPitchTween;
    int _bodyOrder = 0;
    ObjectPool* _flipLabels = nullptr;
    Ref<GameObject> _flipLabel;  // the label shown now, until _flipLabelUntil (game time)
    double _flipLabelUntil = -1;
};

}  // namespace zk
