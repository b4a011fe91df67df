/*
 * Plays tweens and sequences by seeking to an absolute time, counted from the start and including
 * the delay. TweenState does the work: a plain tween applies its eased value, while a sequence
 * passes each child the time since that child's own start. Tween and Sequence are handles that
 * lock the state for each call and do nothing, or return a default, when it is gone.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/internal/guarded_call.h"
#include "engine/core/log.h"

namespace zk {
namespace internal {

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7. For a sequence the
// cursor counts too, so a trailing interval lengthens it.
double TweenState::TotalLength() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    if (!isSequence) return delay + duration * loops;
    double end = 0;
    for (const Child& child : children) end = std::max(end, child.at + (child.tween ? child.tween->TotalLength() : 0));
    return delay + std::max(end, cursor);
}

void TweenState::SeekTo(double time) {
    if (!Active()) return;
    elapsed = time;
    if (time < delay) return;
    if (!begun) {
        begun = true;
        if (onBegin) onBegin();
    }
    const double local = time - delay;
    if (isSequence) {
        SeekSequence(local);
        return;
    }
    // A zero duration finishes at once, which also keeps it out of the division below.
    const bool done = duration <= 0 || (loops >= 0 && local >= duration * loops);
    float t;
    if (done) {
        // A yoyo with an even number of loops ends where it began: 2 loops end at 0, 3 loops at 1.
        t = (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) ? 0.0f : 1.0f;
    } else {
        // With duration 2 and local 3.5, cycle is 1 and t is 0.75; a yoyo runs odd cycles
        // backwards, giving 0.25.
        const double cycle = std::floor(local / duration);
        t = static_cast<float>((local - cycle * duration) / duration);
        if (loopType == LoopType::Yoyo && static_cast<std::int64_t>(cycle) % 2 == 1) t = 1 - t;
    }
    if (apply) apply(Eased(t));
    if (done) Finish();
}

void TweenState::SeekSequence(double local) {
    // Index loop: callbacks may append to a sequence or kill it.
    for (std::size_t i = 0; i < children.size() && Active(); ++i) {
        Child& child = children[i];
        if (child.tween) {
            if (!child.tween->Active()) continue;
            if (!child.tween->TargetAlive()) {
                // Only this child is dropped; the sequence plays on and its length still includes
                // the child.
                child.tween->killed = true;
                continue;
            }
            if (local >= child.at) child.tween->SeekTo(local - child.at);
        } else if (!child.fired && local >= child.at) {
            // Set before the call, so the callback can't fire twice.
            child.fired = true;
            if (child.callback) child.callback();
        }
    }
    // The length is read again after the loop, so children added by a callback count. It includes
    // the delay, which local does not.
    if (Active() && local >= TotalLength() - delay) Finish();
}

void TweenState::CompleteNow() {
    if (!Active()) return;
    // The total length is infinite here, so there is no end time to seek to.
    if (loops < 0) {
        // Endless: land on the end of the loop.
        if (!begun) {
            begun = true;
            if (onBegin) onBegin();
        }
        if (apply) apply(Eased(1));
        Finish();
        return;
    }
    SeekTo(TotalLength());
}

void TweenState::Finish() {
    // Set first, so IsComplete already reads true inside the callback.
    complete = true;
    if (onComplete) onComplete();
}

}  // namespace internal

bool Tween::IsActive() const {
    auto s = Lock();
    return s && s->Active() && s->TargetAlive();
}

bool Tween::IsComplete() const {
    auto s = Lock();
    return s && s->complete;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = Lock()) {
        s->ease = ease;
        s->curve = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    if (auto s = Lock()) s->curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (auto s = Lock()) s->delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto s = Lock()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto s = Lock()) {
        if (s->isSequence || s->inSequence) {
            log::Warning("SetLoops ignored: sequences and tweens inside them play once");
        } else {
            // Any negative count is stored as -1, meaning endless, and 0 becomes 1.
            s->loops = loops < 0 ? -1 : std::max(1, loops);
            s->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = Lock()) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    auto s = Lock();
    if (!s || !s->Active()) return;
    if (complete && s->TargetAlive()) {
        internal::GuardedCall("tween", "Kill(complete)", [&] { s->CompleteNow(); });
    }
    // A tween that reached completion just above keeps that state and is not marked killed.
    s->killed = !s->complete;
}

// For a looping tween this is the length of one cycle; for a sequence it is the whole length
// without the delay.
double Tween::Duration() const {
    auto s = Lock();
    if (!s) return 0;
    return s->isSequence ? s->TotalLength() - s->delay : s->duration;
}

double Tween::Elapsed() const {
    auto s = Lock();
    return s ? s->elapsed : 0;
}

Sequence& Sequence::Add(double at, const Tween& tween, bool moveCursor) {
    auto s = Lock();
    auto child = tween.Lock();
    if (!s || !child) return *this;
    if (child == s || child->inSequence || child->begun) {
        log::Warning("Sequence: a tween can join one sequence, before it starts, and not itself");
        return *this;
    }
    // An endless child would make the sequence's length infinite, so it plays once.
    if (child->loops < 0) child->loops = 1;
    child->inSequence = true;
    s->children.push_back({at, child, nullptr, false});
    if (moveCursor) {
        s->lastAppendStart = at;
        // The cursor never moves back: after appending 2 s at 0 and joining 3 s, it stands at 3;
        // joining 1 s instead leaves it at 2.
        s->cursor = std::max(s->cursor, at + child->TotalLength());
    }
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    auto s = Lock();
    return s ? Add(s->cursor, tween, true) : *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto s = Lock();
    return s ? Add(s->lastAppendStart, tween, true) : *this;
}

Sequence& Sequence::Insert(double seconds, const Tween& tween) {
    return Add(std::max(0.0, seconds), tween, false);
}

// Leaves lastAppendStart alone, so a Join after an interval still starts with the last appended
// tween, not after the gap.
Sequence& Sequence::AppendInterval(double seconds) {
    if (auto s = Lock()) s->cursor += std::max(0.0, seconds);
    return *this;
}

// The cursor stays put, so a tween appended next starts at the same time as the callback.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto s = Lock()) s->children.push_back({s->cursor, nullptr, std::move(callback), false});
    return *this;
}

}  // namespace zk
