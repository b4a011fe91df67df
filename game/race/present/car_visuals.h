#pragma once
// How a car looks and sounds: body, wheels and roof drawn from its template's look, the boost flame, the
// explosion burst, the engine sound with its fades, the pad and explosion sounds and the "+n" flip label.
// Added to every car by the race presentation; the car calls it through CarEffects.

#include "engine/core/component.h"
#include "engine/core/tween.h"
#include "engine/present/audio/audio_clip.h"
#include "game/race/car_effects.h"

namespace zk {

class AudioSource;
class ObjectPool;
class Car;
class ParticleSystem;
class SpriteRenderer;

class CarVisuals : public Component, public CarEffects {
  public:
    static constexpr float AUDIO_IN_TIME = 5.0f;   // seconds of the engine sound's fade-in
    static constexpr float AUDIO_OUT_TIME = 1.5f;  // seconds of its fade-out and pitch drop

    void Awake() override;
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

  private:
    SpriteRenderer& AddPart(const char* name, Vec2 offset, int orderOffset);

    std::vector<std::pair<SpriteRenderer*, int>> _parts;  // part and its order above the body
    SpriteRenderer* _flame = nullptr;
    ParticleSystem* _explosion = nullptr;
    AudioSource* _engineSound = nullptr;
    ClipPtr _speedUpClip;
    ClipPtr _explodeClip;
    Tween _audioAccelerateTween;
    Tween _audioPitchTween;
    int _bodyOrder = 0;
    ObjectPool* _flipLabels = nullptr;
};

}  // namespace zk
