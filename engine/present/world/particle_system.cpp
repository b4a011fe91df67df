/*
 * Simulates and draws particles that are spawned by timed bursts, by a steady rate or by a direct
 * Emit call. Each Update passes the frame time to Simulate, which first ages, moves and removes
 * the existing particles and then walks the emission clock forward, calling Emit for what is due.
 * Playing and having particles are separate states: a stopped emitter still moves and draws those
 * it has left. All the random values come from one seed per emitter, so the order of the Random
 * calls is part of what an effect looks like.
 */
#include "engine/present/world/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/world/sprite_renderer.h"

namespace zk {

namespace {

constexpr float GRAVITY = 9.81f;

// Walks the tree depth first and appends the emitters of every descendant; those on `object`
// itself are left out.
void CollectChildren(const GameObject& object, std::vector<ParticleSystem*>& out) {
    for (const GameObject* child : object.Children()) {
        for (ParticleSystem* system : child->GetComponents<ParticleSystem>()) {
            out.push_back(system);
        }
        CollectChildren(*child, out);
    }
}

}  // namespace

void ParticleSystem::Awake() {
    // Mixing in the object's id gives emitters on different objects different sequences, while the
    // same id gives the same one again.
    _seed ^= static_cast<std::uint32_t>(Owner().Id() * 2654435761u);
    if (playOnAwake) {
        _playing = true;
    }
}

void ParticleSystem::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Register(static_cast<WorldDrawable*>(this));
    }
}

void ParticleSystem::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Unregister(static_cast<WorldDrawable*>(this));
    }
}

float ParticleSystem::Random(Vec2 range) {
    // xorshift32: cheap, and the same emitter gives the same particles run after run.
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    // The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible,
    // and so does the range.
    float unit = static_cast<float>(_seed & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    return range.x + (range.y - range.x) * unit;
}

std::vector<ParticleSystem*> ParticleSystem::SelfAndChildren() const {
    std::vector<ParticleSystem*> all{const_cast<ParticleSystem*>(this)};
    CollectChildren(Owner(), all);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : withChildren ? SelfAndChildren() : std::vector<ParticleSystem*>{this}) {
        // Only a stopped emitter goes back to the start of its cycle. Play on one that is already
        // playing changes nothing, and particles still alive are kept in both cases.
        if (!system->_playing) {
            system->_time = 0;
            system->_emitDebt = 0;
            system->_nextBurst = 0;
        }
        system->_playing = true;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* system : withChildren ? SelfAndChildren() : std::vector<ParticleSystem*>{this}) {
        system->_playing = false;
        if (clear) {
            system->_particles.clear();
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : withChildren ? SelfAndChildren() : std::vector<ParticleSystem*>{this}) {
        system->_particles.clear();
    }
}

// A one-shot emitter past its duration no longer emits, yet _playing can stay true until its last
// particle is gone.
bool ParticleSystem::IsEmitting() const {
    return _playing && (looping || _time < duration);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) {
        return true;
    }
    if (!withChildren) {
        return false;
    }
    for (const ParticleSystem* system : SelfAndChildren()) {
        if (system->_playing || !system->_particles.empty()) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    const Transform& transform = Owner().GetTransform();
    Vec3 origin = transform.Position();
    float baseAngle = direction + transform.Rotation();
    // At the cap the rest of the request is dropped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        float spawnAngle = Random({0, 2 * PI});
        // The square root spreads the particles evenly over the disc's area. Without it they would
        // crowd the centre: a draw of 0.25 lands at half the radius, which encloses a quarter of
        // the area.
        float spawnRadius = radius * std::sqrt(Random({0, 1}));
        p.position = {origin.x + std::cos(spawnAngle) * spawnRadius, origin.y + std::sin(spawnAngle) * spawnRadius};
        float angle = (baseAngle + Random({-coneAngle, coneAngle})) * DEG_TO_RAD;
        float speed = Random(startSpeed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The lower bound keeps the lifetime above zero, since DrawWorld divides the age by it.
        p.lifetime = std::max(0.01f, Random(startLifetime));
        p.size = Random(startSize);
        p.rotation = Random(startRotation);
        p.spin = Random(angularVelocity);
        p.color = randomBetweenColors ? Color::Lerp(startColor, startColorAlt, Random({0, 1})) : startColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    Simulate(GetEngine().GetTime().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // A negative speed counts as 0, which freezes particles and emission alike.
    dt *= std::max(0.0f, simulationSpeed);
    if (dt <= 0) {
        return;
    }
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y -= GRAVITY * gravityModifier * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Dead particles go before anything is emitted, so their places under maxParticles are free
    // again in this same step. New particles start at age 0 and first move in the next call.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_playing && !looping && _time >= duration && _particles.empty()) {
        _playing = false;  // a one-shot emitter is done once its last particle has gone
    }
    if (!IsEmitting()) {
        return;
    }
    // _nextBurst walks the list in order of time. The list is public and may have been edited
    // since the last call, so it is sorted each time.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    float remaining = dt;
    while (remaining > 0) {
        float cycleLeft = duration - _time;
        // A step stops at the end of the cycle, so one long frame can span several cycles. With
        // duration 1, _time 0.9 and dt 0.25, the first pass covers 0.1 and wraps, and the second
        // covers the other 0.15.
        float step = looping ? std::min(remaining, std::max(cycleLeft, 1e-6f)) : std::min(remaining, cycleLeft);
        if (step <= 0) {
            break;
        }
        float end = _time + step;
        while (_nextBurst < bursts.size()) {
            const Burst& burst = bursts[_nextBurst];
            // A burst at time 0 fires in the first step of a cycle; one set at or after `duration`
            // does not fire at all.
            if (burst.time > end || burst.time >= duration) {
                break;
            }
            Emit(burst.count);
            ++_nextBurst;
        }
        // Fractions of a particle carry over between frames. At 10 per second and steps of 0.016 s
        // the debt grows by 0.16; the seventh step reaches 1.12, emits one and keeps 0.12.
        _emitDebt += rateOverTime * step;
        int whole = static_cast<int>(_emitDebt);
        if (whole > 0) {
            Emit(whole);
            _emitDebt -= static_cast<float>(whole);
        }
        _time = end;
        remaining -= step;
        if (_time >= duration) {
            if (!looping) {
                break;
            }
            _time -= duration;
            // Rearms the bursts for the new cycle.
            _nextBurst = 0;
        }
    }
}

float ParticleSystem::DrawZ() const {
    return Owner().GetTransform().Position().z;
}

void ParticleSystem::DrawWorld(WorldDrawContext& context) {
    if (_particles.empty()) {
        return;
    }
    // Particles have no depth of their own. All of them are drawn on the plane of the emitter's
    // current z, so moving the emitter along z rescales the ones already out.
    gfx::Affine2 plane = context.view.PlaneToPixels(DrawZ());
    // Circles share one disc texture scaled per particle so a whole emitter is one batch.
    const gfx::Texture* disc = sprite.GetKind() == Sprite::Kind::Circle ? context.draw.Shapes().Disc(16) : nullptr;
    for (const Particle& p : _particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color tint = Color::Lerp(
            p.color,
            Color(p.color.r * endColor.r, p.color.g * endColor.g, p.color.b * endColor.b, p.color.a * endColor.a), t);
        // With endSizeFactor 0, a particle of size 0.2 is 0.1 across halfway through its life.
        float size = p.size * (1 + (endSizeFactor - 1) * t);
        context.draw.SetTransform(plane * gfx::Affine2::Translate(p.position.x, p.position.y) *
                                  gfx::Affine2::Rotate(p.rotation));
        gfx::RectF rect{-size / 2, -size / 2, size, size};
        if (disc != nullptr) {
            context.draw.DrawTexture(disc, rect, {0, 0, 1, 1}, ToRgba8(tint));
        } else {
            DrawSprite(context.draw, sprite, rect, ToRgba8(tint));
        }
    }
}

}  // namespace zk
