#pragma once
// Makes and plays tweens; the engine owns one (Engine::Tweens()) and advances it in the frame's tween
// phase (after routines, before LateUpdate). A tween made during a frame first advances in the next frame.
//
// Targets are weak: pass the object or component the tween changes (or nullptr for none); once it is
// destroyed the tween stops without completing and the setter is not called again.
// Setters and callbacks run on the main thread inside the tween phase (or inside Kill). A setter that
// throws is logged and its tween killed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class GameObject;
class Random;
class Time;

// Value interpolation used by tweens; overloads for every tweenable type.
inline float TweenLerp(float a, float b, float t) {
    return Lerp(a, b, t);
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return Vec2::Lerp(a, b, t);
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
    return Vec3::Lerp(a, b, t);
}
inline Color TweenLerp(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}

class TweenRunner {
  public:
    // `time` and `random` (used by shakes) must outlive the runner.
    TweenRunner(const Time& time, Random& random) : _time(&time), _random(&random) {}
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // From the value `getter` returns when the tween starts (after its delay) to `end`, over `seconds`.
    template <typename T>
    Tween To(const Trackable* target, std::function<T()> getter, std::function<void(const T&)> setter, T end,
             double seconds) {
        auto from = std::make_shared<T>();
        auto state = NewState(target, seconds);
        state->onBegin = [getter = std::move(getter), from] { *from = getter(); };
        state->apply = [setter = std::move(setter), from, end](float t) { setter(TweenLerp(*from, end, t)); };
        return Tween(state);
    }
    // From `from` to `to` over `seconds`.
    template <typename T>
    Tween FromTo(const Trackable* target, T from, T to, double seconds, std::function<void(const T&)> setter) {
        auto state = NewState(target, seconds);
        state->apply = [setter = std::move(setter), from, to](float t) { setter(TweenLerp(from, to, t)); };
        return Tween(state);
    }
    // Shakes around `origin` and comes back to it: `vibrato` direction changes per second, each turning by
    // 180° ± up to `randomness` degrees from the last, with amplitude `strength` per axis fading to 0 when
    // fadeOut. Linear ease by default. The path comes from the engine's random generator.
    Tween Shake(const Trackable* target, Vec3 origin, std::function<void(const Vec3&)> setter, double seconds,
                Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
    Tween Shake(const Trackable* target, float origin, std::function<void(const float&)> setter, double seconds,
                float strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // Transform shortcuts; the object is the target.
    Tween MoveTo(GameObject& object, Vec3 worldEnd, double seconds);
    Tween LocalMoveTo(GameObject& object, Vec3 localEnd, double seconds);
    Tween ScaleTo(GameObject& object, Vec3 localEnd, double seconds);
    Tween RotateTo(GameObject& object, float localDegrees, double seconds);
    Tween ShakePosition(GameObject& object, double seconds, Vec3 strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true);
    // Shakes the local scale around its current value (strength per axis).
    Tween ShakeScale(GameObject& object, double seconds, Vec3 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);

    // An empty sequence; fill it with Append/Join/Insert before the next frame.
    Sequence CreateSequence(const Trackable* target = nullptr);

    // Kills every tween aimed at `target` (see Tween::Kill); returns how many.
    int KillTarget(const Trackable& target, bool complete = false);
    void KillAll(bool complete = false);
    // Tweens being played on their own (sequences count once).
    std::size_t ActiveCount() const;

    // The tween phase: advances every tween by the frame's game (or real) delta.
    void Tick();

  private:
    std::shared_ptr<internal::TweenState> NewState(const Trackable* target, double seconds);

    const Time* _time;
    Random* _random;
    std::vector<std::shared_ptr<internal::TweenState>> _tweens;
};

}  // namespace zk
