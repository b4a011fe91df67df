/*
 * Builds a car's picture, particles and engine sound once in Awake, then switches them on and off.
 * One-off changes such as boost, explosion, flips and engine fades arrive as calls from the car,
 * while dust and landing puffs come from Update, which polls the car's state each frame. The drawn
 * parts share a list with their order offsets, so the whole car can be moved to another drawing
 * order at once. Awake must run first, since the effect methods use the flame, particles and sound
 * source without checking them.
 */
#include "game/race/present/car_visuals.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/present/art/car_art.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_source.h"
#include "engine/present/present_system.h"
#include "engine/present/world/particle_system.h"
#include "engine/present/world/sprite_renderer.h"
#include "game/race/car.h"
#include "game/race/present/rotate_count_text.h"
#include "game/race/present/speed_lines.h"

namespace zk {
namespace {

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; higher bits are ignored
// and the result is opaque. 0xFF8000 becomes about (1, 0.5, 0).
Color FromRgb(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

art::CarPaint PaintOf(const CarTemplate& model) {
    const CarLook& look = model.Look;
    art::CarPaint paint;
    // A plain cast, so the values of the look's shape and of the paint's style must be kept in
    // step.
    paint.style = static_cast<art::CarPaint::Style>(look.shape);
    paint.body = ToRgba8(FromRgb(look.bodyColor));
    paint.accent = ToRgba8(FromRgb(look.accentColor));
    paint.wheel = ToRgba8(FromRgb(look.wheelColor));
    paint.bodyWidth = model.bodyWidth;
    paint.bodyHeight = model.bodyHeight;
    paint.bodyOffsetY = model.bodyOffsetY;
    paint.wheelRadius = model.wheelRadius;
    paint.wheelOffsetX = model.wheelOffsetX;
    paint.cabinWidth = model.roofWidth;
    return paint;
}

// The emitter is left idle, with no emission rate: the caller or Update decides when puffs appear.
// Each grows as it ages, from 0.2 to 0.36 at the largest.
ParticleSystem& AddPuffs(GameObject& car, const char* name, Vec2 offset) {
    GameObject& object = car.GetEngine().CreateObject(name);
    object.SetParent(&car, false);
    object.GetTransform().SetLocalPosition({offset.x, offset.y, 0});
    auto& puffs = object.AddComponent<ParticleSystem>();
    puffs.playOnAwake = false;
    puffs.rateOverTime = 0;
    puffs.startLifetime = {0.3f, 0.55f};
    puffs.startSpeed = {0.4f, 1.4f};
    puffs.startSize = {0.1f, 0.2f};
    puffs.endSizeFactor = 1.8f;
    puffs.gravityModifier = -0.02f;
    puffs.sortingOrder = 55;
    return puffs;
}

}  // namespace

SpriteRenderer& CarVisuals::AddPart(const char* name, Vec2 offset, int orderOffset) {
    GameObject& part = GetEngine().CreateObject(name);
    part.SetParent(&Owner(), false);
    part.GetTransform().SetLocalPosition({offset.x, offset.y, 0});
    auto& sprite = part.AddComponent<SpriteRenderer>();
    sprite.sortingOrder = _bodyOrder + orderOffset;
    // The offset is kept with the part because SetBodyDrawingOrder works out the final order anew
    // from it.
    _parts.emplace_back(&sprite, orderOffset);
    return sprite;
}

void CarVisuals::Awake() {
    Car* car = Owner().GetComponent<Car>();
    // The Car must already be on this object; without one the default template is drawn. The model
    // is read only here, so a later change to it does not reach the picture.
    const CarTemplate model = car != nullptr ? car->Model() : CarTemplate{};
    const art::CarPaint paint = PaintOf(model);

    // The car's picture spans its drawn extent around the car's origin (on the axles).
    if (auto* present = GetEngine().GetSystem<PresentSystem>()) {
        const gfx::RectF extent = art::CarExtent(paint);
        SpriteRenderer& body = AddPart("Body", {0, 0}, 1);
        body.sprite = Sprite::FromTexture(art::CarTexture(present->Shapes(), paint, PICTURE_PIXELS_PER_UNIT));
        body.size = {extent.w, extent.h};
        // Turns the car's origin into a fraction of the picture, as the extent starts left of and
        // below it. An extent from -1 with width 2.5 gives a pivot of 0.4, which keeps the wheels
        // where the car has them.
        body.pivot = {-extent.x / extent.w, -extent.y / extent.h};
        _body = &body;
    }
    _flame = &AddPart("BoostFlame", {-model.bodyWidth * 0.5f, model.bodyOffsetY}, -1);
    _flame->sprite = Sprite::Polygon({{0.05f, 0.14f}, {0.05f, -0.14f}, {-0.7f, 0}});
    _flame->color = Color{0.35f, 0.75f, 1.0f, 0.95f};
    _flame->SetEnabled(false);

    // Dust from the rear wheel while the car drives on the ground, a puff when it lands.
    _dust = &AddPuffs(Owner(), "Dust", {-model.wheelOffsetX, -model.wheelRadius * 0.8f});
    _dust->direction = 150;
    _dust->coneAngle = 20;
    _dust->startColor = Color{0.9f, 0.85f, 0.76f, 0.45f};
    // Started now at rate 0 and left running; Update turns dust on and off through the rate alone.
    _dust->Play(false);
    _landing = &AddPuffs(Owner(), "LandingPuff", {0, -model.wheelRadius * 0.8f});
    _landing->coneAngle = 80;
    _landing->startSpeed = {1.0f, 2.6f};
    _landing->startColor = Color{0.95f, 0.93f, 0.9f, 0.6f};

    GameObject& burst = GetEngine().CreateObject("ExplodeParticle");
    burst.SetParent(&Owner(), false);
    _explosion = &burst.AddComponent<ParticleSystem>();
    _explosion->playOnAwake = false;
    _explosion->looping = false;
    _explosion->rateOverTime = 0;
    // With no steady rate and no looping, each Play gives a single burst of 40 particles.
    _explosion->bursts = {{0, 40}};
    _explosion->coneAngle = 180;
    _explosion->startSpeed = {2, 7};
    _explosion->startLifetime = {0.4f, 0.9f};
    _explosion->startSize = {0.15f, 0.4f};
    _explosion->startColor = Color{1.0f, 0.55f, 0.1f, 1};
    _explosion->randomBetweenColors = true;
    _explosion->startColorAlt = Color{1.0f, 0.9f, 0.3f, 1};
    _explosion->gravityModifier = 0.5f;
    _explosion->sortingOrder = 60;

    ClipLibrary& clips = AudioEngineSystem::Of(GetEngine()).Clips();
    _speedUpClip = clips.Get("pad");
    _explodeClip = clips.Get("explosion1");
    _engineSound = &Owner().AddComponent<AudioSource>();
    _engineSound->SetClip(clips.Get("engine_loop"));
    _engineSound->SetLoop(true);
    _engineSound->SetVolume(0);
}

// Restarts the engine loop and fades it in from its present volume. Both engine fades share one
// tween handle, so a start during a fade-out also counts as a restart in mid-fade.
void CarVisuals::StartEngineSound(float speed) {
    double resume = 0;
    if (_audioAccelerateTween.IsActive() && speed > 1.0f) {
        // Goes back by the time the current fade has run: a sound at 4.0 s with a fade 1.5 s old
        // resumes at 2.5 s. The clamp covers a loop that has wrapped round, as 0.5 - 1.5 would be
        // negative. This has to be worked out before the tween is killed and the source stopped.
        resume = std::max(0.0, _engineSound->Time() - _audioAccelerateTween.Elapsed());
    }
    _audioAccelerateTween.Kill();
    _audioPitchTween.Kill();
    // Undoes the drop to 0.5 that a fade-out may have left or only partly made.
    _engineSound->SetPitch(1);
    AudioSource* source = _engineSound;
    _audioAccelerateTween = GetEngine()
                                .Tweens()
                                .To<float>(
                                    source, [source] { return source->Volume(); },
                                    [source](const float& v) { source->SetVolume(v); }, 1.0f, AUDIO_IN_TIME)
                                .SetEase(Ease::OutQuad);
    _engineSound->Stop();
    _engineSound->Play();
    _engineSound->SetTime(resume);
}

// Kills the fade-in first, or two tweens would write the volume against each other. The source is
// not stopped: it goes on looping at volume 0 until StartEngineSound restarts it.
void CarVisuals::FadeEngineSoundOut() {
    _audioAccelerateTween.Kill();
    _audioPitchTween.Kill();
    AudioSource* source = _engineSound;
    _audioAccelerateTween = GetEngine()
                                .Tweens()
                                .To<float>(
                                    source, [source] { return source->Volume(); },
                                    [source](const float& v) { source->SetVolume(v); }, 0.0f, AUDIO_OUT_TIME)
                                .SetEase(Ease::OutCubic);
    _audioPitchTween = GetEngine()
                           .Tweens()
                           .To<float>(
                               source, [source] { return source->Pitch(); },
                               [source](const float& p) { source->SetPitch(p); }, 0.5f, AUDIO_OUT_TIME)
                           .SetEase(Ease::OutCubic);
}

// Mute is separate from volume, so a running fade carries on unheard. Nothing in this class lifts
// the mute again.
void CarVisuals::MuteEngineSound() {
    _engineSound->SetMute(true);
}

void CarVisuals::PlayBoostFlame() {
    _flame->SetEnabled(true);
    const Car* car = Owner().GetComponent<Car>();
    // Ghosts get the flame but no speed lines, which belong to the player's view.
    if (car == nullptr || !car->IsMyCar()) return;
    if (_speedLines == nullptr) _speedLines = &GetEngine().CreateObject("SpeedLines").AddComponent<SpeedLines>();
    _speedLines->SetActive(true);
}

void CarVisuals::StopBoostFlame() {
    _flame->SetEnabled(false);
    if (_speedLines != nullptr) _speedLines->SetActive(false);
}

void CarVisuals::PlayExplosion(Vec2 position) {
    _explosion->Play();
    AudioSource::PlayClipAtPoint(GetEngine(), _explodeClip, {position.x, position.y, 0}, 1.0f);
}

void CarVisuals::PlaySpeedUp(Vec2 position) {
    AudioSource::PlayClipAtPoint(GetEngine(), _speedUpClip, {position.x, position.y, 0}, 1.0f);
}

void CarVisuals::SetBodyVisible(bool visible) {
    for (auto& [sprite, order] : _parts) {
        // The flame has its own switch in PlayBoostFlame and StopBoostFlame; showing the body
        // again must not light it without a boost.
        if (sprite != _flame) sprite->SetEnabled(visible);
    }
}

void CarVisuals::SetBodyDrawingOrder(int order) {
    _bodyOrder = order;
    for (auto& [sprite, offset] : _parts) sprite->sortingOrder = _bodyOrder + offset;
}

// Null is allowed and turns flip labels off. A pool that already has an idle label is left as it
// is.
void CarVisuals::SetFlipLabels(ObjectPool* pool) {
    _flipLabels = pool;
    if (pool != nullptr && pool->IdleCount() == 0) {
        if (GameObject* label = pool->Take()) pool->GiveBack(*label);
    }
}

void CarVisuals::ShowFlipCount(int count, Vec2 position) {
    if (_flipLabels == nullptr) return;
    const double now = GetEngine().GetTime().GameTime();
    // Past the deadline the label may be back in the pool and in use by another car, so a live
    // handle alone is not enough to reuse it. Each flip moves the deadline on, so a quick series
    // keeps updating one label.
    GameObject* label = now < _flipLabelUntil ? _flipLabel.Get() : nullptr;
    if (label == nullptr) label = _flipLabels->Take({position.x, position.y, 0});
    if (label == nullptr) return;
    _flipLabel = label;
    _flipLabelUntil = now + RotateCountText::SHOW_SECONDS;
    if (auto* text = label->GetComponent<RotateCountText>()) text->Init(count, position, *_flipLabels);
}

void CarVisuals::Update() {
    Car* car = Owner().GetComponent<Car>();
    if (car == nullptr) return;
    if (_body != nullptr) _body->color = Color::White().WithAlpha(car->IsGhost() ? GHOST_ALPHA : 1.0f);
    const bool grounded = car->TouchGroundCount() > 0 && !car->IsExploded();
    const bool driving = grounded && car->IsAccelerating() && car->Velocity().Length() > 2.0f;
    // Ghosts raise none: eight cars' dust would cloud the track (and cost the frame).
    const float rate = car->IsGhost() ? 0.0f : DUST_RATE;
    // Hiding the body also stops the dust.
    _dust->rateOverTime = driving && _body != nullptr && _body->Enabled() ? rate : 0;
    if (grounded) {
        // Air time adds up over frames and is cleared on the first grounded one, so a landing
        // puffs once: 0.4 s in the air gives 14 puffs, a hop of 0.1 s none. Unlike dust, this
        // applies to ghosts too. The count stands still while the car is exploded.
        if (_airSeconds >= LANDING_AIR_SECONDS) _landing->Emit(14);
        _airSeconds = 0;
    } else if (!car->IsExploded()) {
        _airSeconds += GetEngine().GetTime().DeltaTime();
    }
}

}  // namespace zk
