#pragma once
// A particle emitter: bursts at set times and a continuous rate, particles with random lifetime,
// speed, size, rotation and colour that move under gravity and fade towards an end colour. Particles
// live in world space (they stay where they were emitted when the emitter moves). Play, Stop and Clear
// act on the emitters of child objects too unless told otherwise. Time runs at `simulationSpeed` ×
// the game's delta time.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class ParticleSystem : public Component, public WorldDrawable {
  public:
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 10;
    };

    // Cycle length in seconds; a looping emitter starts a new cycle (and its bursts) after each.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    float simulationSpeed = 1;
    int maxParticles = 1000;

    // Ranges (min, max) picked uniformly per particle.
    Vec2 startLifetime{1, 1};    // seconds
    Vec2 startSpeed{1, 2};       // world units per second
    Vec2 startSize{0.1f, 0.1f};  // world units
    Vec2 startRotation{0, 0};    // degrees
    Vec2 angularVelocity{0, 0};  // degrees per second
    Color startColor = Color::White();
    // When set, each particle's colour is picked between startColor and this.
    bool randomBetweenColors = false;
    Color startColorAlt = Color::White();
    // Multiplies the colour at the end of a particle's life (lerped over its life); alpha 0 fades out.
    Color endColor{1, 1, 1, 0};
    float endSizeFactor = 1;    // size at the end of life, relative to the start
    float gravityModifier = 0;  // × 9.81 world units/s² downwards

    float rateOverTime = 10;  // particles per second while emitting
    std::vector<Burst> bursts;

    // Emission shape: a cone around `direction` degrees (0 = +x, 90 = up; plus the object's rotation)
    // with half-angle `coneAngle`, from a disc of `radius` around the object.
    float direction = 90;
    float coneAngle = 25;
    float radius = 0;

    Sprite sprite = Sprite::Circle();
    int sortingOrder = 5;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play(bool withChildren = true);
    // Stops emitting; `clear` also removes the particles alive now.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles now (whether playing or not).
    void Emit(int count);
    // Advances this emitter (not its children) by `dt` seconds of its own time, before the speed factor.
    void Simulate(float dt);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const;
    // Playing or with particles left; with children, any of them.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(_particles.size()); }

    int SortingOrder() const override { return sortingOrder; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        float rotation = 0;
        float spin = 0;
        Color color;
    };
    float Random(Vec2 range);
    std::vector<ParticleSystem*> SelfAndChildren() const;

    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0;  // within the current cycle
    float _emitDebt = 0;
    std::size_t _nextBurst = 0;
    std::uint32_t _seed = 0x9E3779B9u;
};

}  // namespace zk
