/*
 * Builds the car from coloured sprite parts in Awake, sizing them from the car's template, and
 * adds a particle burst and a looping engine source. The other methods only switch, reorder or
 * replay what Awake made, so it must run first. Each part keeps an order offset from one shared
 * body order, which lets the whole car move between layers intact. Two tweens drive engine volume
 * and pitch, and starting or fading the sound kills both before making new ones.
 */
#include "game/race/present/car_visuals.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_source.h"
#include "engine/present/world/particle_system.h"
#include "engine/present/world/sprite_renderer.h"
#include "game/race/car.h"
#include "game/race/present/rotate_count_text.h"

namespace zk {
namespace {

// Splits 0xRRGGBB into opaque channels from 0 to 1: 0xFF8000 becomes red 1, green 128/255 (about
// 0.5) and blue 0.
Color FromRgb(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

// Registers the part with its offset so that later order changes reach it. With body order 10, the
// flame (-1) draws at 9 and the hubs (4) at 14.
SpriteRenderer& CarVisuals::AddPart(const char* name, Vec2 offset, int orderOffset) {
    GameObject& part = GetEngine().CreateObject(name);
    part.SetParent(&Owner(), false);
    part.GetTransform().SetLocalPosition({offset.x, offset.y, 0});
    auto& sprite = part.AddComponent<SpriteRenderer>();
    sprite.sortingOrder = _bodyOrder + orderOffset;
    _parts.emplace_back(&sprite, orderOffset);
    return sprite;
}

void CarVisuals::Awake() {
    Car* car = Owner().GetComponent<Car>();
    // An object without a car still gets a body, from the default template. The template is read
    // only here, so later changes to it do not alter the parts.
    CarTemplate model = car != nullptr ? car->Model() : CarTemplate{};
    const CarLook& look = model.Look;
    const Color body = FromRgb(look.bodyColor);
    const Color accent = FromRgb(look.accentColor);
    const Color wheel = FromRgb(look.wheelColor);

    SpriteRenderer& hull = AddPart("Body", {0, model.bodyOffsetY}, 1);
    hull.sprite = Sprite::RoundedRect(model.bodyHeight * 0.35f);
    hull.color = body;
    hull.size = {model.bodyWidth, model.bodyHeight};
    const bool tall =
        look.shape == CarLook::Shape::Truck || look.shape == CarLook::Shape::Van || look.shape == CarLook::Shape::Jeep;
    SpriteRenderer& cabin = AddPart("Cabin", {-model.bodyWidth * 0.08f, model.RoofTop() - model.roofHeight}, 0);
    cabin.sprite = Sprite::RoundedRect(0.08f);
    cabin.color = body;
    // Tall shapes get a higher cabin: a roof height of 0.3 gives 0.9, against 0.66 for the others.
    cabin.size = {model.roofWidth, tall ? model.roofHeight * 3.0f : model.roofHeight * 2.2f};
    SpriteRenderer& window = AddPart("Window", {model.roofWidth * 0.1f, model.RoofTop() - model.roofHeight}, 1);
    window.sprite = Sprite::RoundedRect(0.05f);
    window.color = Color{0.75f, 0.9f, 1.0f, 1};
    window.size = {model.roofWidth * 0.4f, model.roofHeight * 1.4f};
    SpriteRenderer& stripe = AddPart("Stripe", {0, model.bodyOffsetY}, 2);
    stripe.color = accent;
    stripe.size = {model.bodyWidth * 0.8f, model.bodyHeight * 0.18f};
    // The two sides mirror the wheel offset. A wheel radius of 0.5 gives a tyre 1.0 across and a
    // hub 0.4 across.
    for (float side : {-1.0f, 1.0f}) {
        SpriteRenderer& tyre = AddPart("Wheel", {side * model.wheelOffsetX, 0}, 3);
        tyre.sprite = Sprite::Circle();
        tyre.color = wheel;
        tyre.size = {model.wheelRadius * 2, model.wheelRadius * 2};
        SpriteRenderer& hub = AddPart("Hub", {side * model.wheelOffsetX, 0}, 4);
        hub.sprite = Sprite::Circle();
        hub.color = accent;
        hub.size = {model.wheelRadius * 0.8f, model.wheelRadius * 0.8f};
    }
    _flame = &AddPart("BoostFlame", {-model.bodyWidth * 0.5f, model.bodyOffsetY}, -1);
    // The polygon's tip lies at x -0.7, so the flame points backwards from the rear edge of the
    // body.
    _flame->sprite = Sprite::Polygon({{0.05f, 0.14f}, {0.05f, -0.14f}, {-0.7f, 0}});
    _flame->color = Color{0.35f, 0.75f, 1.0f, 0.95f};
    _flame->SetEnabled(false);

    // The burst is not registered as a part: hiding the body leaves it visible, and its sorting
    // order stays 60 whatever the body order is.
    GameObject& burst = GetEngine().CreateObject("ExplodeParticle");
    burst.SetParent(&Owner(), false);
    _explosion = &burst.AddComponent<ParticleSystem>();
    _explosion->playOnAwake = false;
    _explosion->looping = false;
    // With no steady rate and no looping, particles come only from the burst entry, once per Play.
    _explosion->rateOverTime = 0;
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
    // Starts silent, so the first fade-in rises from zero.
    _engineSound->SetVolume(0);
}

void CarVisuals::StartEngineSound(float speed) {
    double resume = 0;
    if (_audioAccelerateTween.IsActive() && speed > 1.0f) {
        // A restart during a running fade, at speed above 1, resumes the loop earlier by the time
        // that fade has run: position 3.0 s with 2.0 s elapsed resumes at 1.0 s. The clamp covers
        // a loop that has wrapped round to a position smaller than the elapsed time. This must be
        // read before the tween is killed.
        resume = std::max(0.0, _engineSound->Time() - _audioAccelerateTween.Elapsed());
    }
    _audioAccelerateTween.Kill();
    _audioPitchTween.Kill();
    // An earlier fade-out may have left the pitch anywhere down to 0.5.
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

// Volume and pitch fall together over the same time and curve, from wherever they are now, so a
// fade-out that interrupts a fade-in makes no jump.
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

void CarVisuals::MuteEngineSound() {
    // Separate from volume: running fades continue unheard, and StartEngineSound does not lift the
    // mute.
    _engineSound->SetMute(true);
}

void CarVisuals::PlayBoostFlame() {
    _flame->SetEnabled(true);
}

void CarVisuals::StopBoostFlame() {
    _flame->SetEnabled(false);
}

void CarVisuals::PlayExplosion(Vec2 position) {
    // The burst plays at its child object, which moves with the car; the position argument places
    // only the sound.
    _explosion->Play();
    AudioSource::PlayClipAtPoint(GetEngine(), _explodeClip, {position.x, position.y, 0}, 1.0f);
}

void CarVisuals::PlaySpeedUp(Vec2 position) {
    AudioSource::PlayClipAtPoint(GetEngine(), _speedUpClip, {position.x, position.y, 0}, 1.0f);
}

void CarVisuals::SetBodyVisible(bool visible) {
    for (auto& [sprite, order] : _parts) {
        // The flame has its own switch. Without this exception, showing the body again would light
        // it with no boost running.
        if (sprite != _flame) sprite->SetEnabled(visible);
    }
}

void CarVisuals::SetBodyDrawingOrder(int order) {
    _bodyOrder = order;
    // Reapplies each stored offset, so the parts keep their layering among themselves under the
    // new order.
    for (auto& [sprite, offset] : _parts) sprite->sortingOrder = _bodyOrder + offset;
}

void CarVisuals::SetFlipLabels(ObjectPool* pool) {
    _flipLabels = pool;
    // A pool that already has an idle label is left as it is, and a null pool turns flip labels
    // off.
    if (pool != nullptr && pool->IdleCount() == 0) {
        if (GameObject* label = pool->Take()) pool->GiveBack(*label);
    }
}

void CarVisuals::ShowFlipCount(int count, Vec2 position) {
    if (_flipLabels == nullptr) return;
    GameObject* label = _flipLabels->Take({position.x, position.y, 0});
    if (label == nullptr) return;
    // The label receives the pool as well as the count, since this class keeps no hold on it after
    // this call.
    if (auto* text = label->GetComponent<RotateCountText>()) text->Init(count, position, *_flipLabels);
}

}  // namespace zk
