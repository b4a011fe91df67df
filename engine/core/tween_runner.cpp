/*
 * Builds tween states and advances them once per frame from one shared list. Each factory goes
 * through NewState, which registers the state, and then fills in the functions that read or write
 * the animated value. Tick adds the frame's delta to each playing state and seeks it there, which
 * is what reaches the setters and callbacks. Those may create or kill tweens in turn, so the loops
 * go by index and entries are erased at the end of Tick alone.
 */
#include "engine/core/tween_runner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace zk {

// Negative durations become 0. The state is in the list before the caller has set its functions,
// which works because nothing plays it until a later Tick.
std::shared_ptr<internal::TweenState> TweenRunner::NewState(const Trackable* target, double seconds) {
    auto state = std::make_shared<internal::TweenState>();
    if (target) state->target = target->LifeFlag();
    state->duration = std::max(0.0, seconds);
    // Tick skips a state stamped with the current frame, so a new tween is not charged for a delta
    // that passed before it existed.
    state->createdInFrame = _time->FrameCount();
    _tweens.push_back(state);
    return state;
}

Tween TweenRunner::Shake(const Trackable* target, Vec3 origin, std::function<void(const Vec3&)> setter, double seconds,
                         Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // The path: origin, then `turns - 1` offsets, then origin again; equal time per leg.
    const int turns = std::max(2, static_cast<int>(std::lround(vibrato * seconds)));
    randomness = Clamp(randomness, 0.0f, 180.0f);
    std::vector<Vec3> points{origin};
    float angle = _random->Range(0.0f, 360.0f);
    for (int i = 1; i < turns; ++i) {
        // With randomness 90 each turn lies between 90 and 270 degrees, so the motion roughly
        // reverses; with 0 it swings back and forth on one line.
        if (i > 1) angle += 180.0f + _random->Range(-randomness, randomness);
        // With 5 turns the four offsets are scaled by 0.8, 0.6, 0.4 and 0.2; the closing origin
        // point completes the fade.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(turns) : 1.0f;
        const float rad = angle * DEG_TO_RAD;
        // Z is independent of the angle. When its strength is 0 no random number is drawn for it,
        // so a flat shake uses fewer draws from the generator.
        const Vec3 offset{std::cos(rad) * strength.x, std::sin(rad) * strength.y,
                          strength.z != 0 ? _random->Range(-1.0f, 1.0f) * strength.z : 0.0f};
        points.push_back(origin + offset * fade);
    }
    points.push_back(origin);
    auto state = NewState(target, seconds);
    state->ease = Ease::Linear;
    // With 5 legs, t = 0.5 gives at = 2.5, halfway between points 2 and 3. At t = 1, at is 5 and
    // the cap picks leg 4 at fraction 1, which is the final origin, instead of reading past the
    // end.
    state->apply = [setter = std::move(setter), points = std::move(points)](float t) {
        const float legs = static_cast<float>(points.size() - 1);
        const float at = Clamp01(t) * legs;
        const auto leg = std::min(static_cast<std::size_t>(at), points.size() - 2);
        setter(Vec3::Lerp(points[leg], points[leg + 1], at - static_cast<float>(leg)));
    };
    return Tween(state);
}

// Runs the vector shake on x alone: each offset is the cosine of the angle times the strength, so
// many swings are smaller than the full strength.
Tween TweenRunner::Shake(const Trackable* target, float origin, std::function<void(const float&)> setter,
                         double seconds, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(
        target, Vec3{origin, 0, 0}, [setter = std::move(setter)](const Vec3& v) { setter(v.x); }, seconds,
        Vec3{strength, 0, 0}, vibrato, randomness, fadeOut);
}

// The lambdas keep a raw Transform pointer. Passing the object as target is what makes Tick stop
// calling them once it is destroyed; the other transform shortcuts rely on the same.
Tween TweenRunner::MoveTo(GameObject& object, Vec3 worldEnd, double seconds) {
    Transform* t = &object.GetTransform();
    return To<Vec3>(
        &object, [t] { return t->Position(); }, [t](const Vec3& v) { t->SetPosition(v); }, worldEnd, seconds);
}

Tween TweenRunner::LocalMoveTo(GameObject& object, Vec3 localEnd, double seconds) {
    Transform* t = &object.GetTransform();
    return To<Vec3>(
        &object, [t] { return t->LocalPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, localEnd, seconds);
}

Tween TweenRunner::ScaleTo(GameObject& object, Vec3 localEnd, double seconds) {
    Transform* t = &object.GetTransform();
    return To<Vec3>(
        &object, [t] { return t->LocalScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, localEnd, seconds);
}

// Interpolates the angle as a plain number, not along the shorter arc: from 350 to 10 it sweeps
// back through 180.
Tween TweenRunner::RotateTo(GameObject& object, float localDegrees, double seconds) {
    Transform* t = &object.GetTransform();
    return To<float>(
        &object, [t] { return t->LocalRotation(); }, [t](const float& v) { t->SetLocalRotation(v); }, localDegrees,
        seconds);
}

// The origin is read here, at the call, not when the tween starts, so a delay set afterwards still
// returns the object to the position it has now.
Tween TweenRunner::ShakePosition(GameObject& object, double seconds, Vec3 strength, int vibrato, float randomness,
                                 bool fadeOut) {
    Transform* t = &object.GetTransform();
    return Shake(
        &object, t->LocalPosition(), [t](const Vec3& v) { t->SetLocalPosition(v); }, seconds, strength, vibrato,
        randomness, fadeOut);
}

Tween TweenRunner::ShakeScale(GameObject& object, double seconds, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    Transform* t = &object.GetTransform();
    return Shake(
        &object, t->LocalScale(), [t](const Vec3& v) { t->SetLocalScale(v); }, seconds, strength, vibrato, randomness,
        fadeOut);
}

Sequence TweenRunner::CreateSequence(const Trackable* target) {
    auto state = NewState(target, 0);
    state->isSequence = true;
    state->ease = Ease::Linear;
    return Sequence(state);
}

int TweenRunner::KillTarget(const Trackable& target, bool complete) {
    int killed = 0;
    const auto life = target.LifeFlag();
    // Kill may run a completion callback that adds tweens, so the size is reread each pass and the
    // state is copied out of the vector. Killed entries stay listed until Tick erases them, and
    // members of a sequence are left to that sequence.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        auto state = _tweens[i];
        if (state->target != life || !state->Active() || state->inSequence) continue;
        Tween(state).Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenRunner::KillAll(bool complete) {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        auto state = _tweens[i];
        if (state->Active() && !state->inSequence) Tween(state).Kill(complete);
    }
}

std::size_t TweenRunner::ActiveCount() const {
    // Finished tweens, and those whose target has died, can remain in the list until the next
    // Tick, hence the checks.
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) {
        return s->Active() && !s->inSequence && s->TargetAlive();
    }));
}

void TweenRunner::Tick() {
    const std::int64_t frame = _time->FrameCount();
    const std::int64_t gameDelta = _time->DeltaTimeNs().count();
    const std::int64_t realDelta = _time->UnscaledDeltaTimeNs().count();
    const std::size_t count = _tweens.size();  // tweens made by callbacks wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a callback that creates a tween may reallocate the vector while
        // this state is still in use.
        std::shared_ptr<internal::TweenState> state = _tweens[i];
        if (!state->Active() || state->inSequence || state->createdInFrame == frame) continue;
        // Checked before seeking, so a dead target's setter and completion callback are not
        // called.
        if (!state->TargetAlive()) {
            state->killed = true;
            continue;
        }
        try {
            state->playedNs += state->unscaled ? realDelta : gameDelta;
            // Division of exact integers gives the double nearest the true time, so a 1 s tween
            // fed fifty 0.02 s frames ends on the fiftieth.
            state->SeekTo(static_cast<double>(state->playedNs) / 1e9);
        } catch (const std::exception& e) {
            log::Error("Tween killed: its setter or callback failed: {}", e.what());
            state->killed = true;
        } catch (...) {
            log::Error("Tween killed: its setter or callback failed");
            state->killed = true;
        }
    }
    // Erasing after the loop keeps its indices valid. Handles share ownership of their state and
    // can still query it afterwards.
    std::erase_if(_tweens, [](const auto& s) { return !s->Active() || s->inSequence; });
}

}  // namespace zk
