#pragma once
// Handles to tweens made by the TweenRunner (Engine::Tweens()). A handle never keeps a tween playing (the
// runner drops it when it completes, is killed or its target dies) but keeps answering IsActive/IsComplete;
// every other call on a finished or killed tween is a harmless no-op.
//
// Configure a tween right after creating it (before the next frame and before appending it to a
// sequence): ease, delay, loops, time base, completion callback.

#include <functional>
#include <memory>

#include "engine/core/ease.h"
#include "engine/core/internal/tween_state.h"

namespace zk {

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<internal::TweenState> state) : _state(std::move(state)) {}

    // Running or waiting for its delay: not completed, not killed, target alive.
    bool IsActive() const;
    bool IsComplete() const;

    // Default Ease::OutQuad.
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseCurve curve);
    // Seconds before it starts; the start value of a To() tween is read when the delay is over.
    Tween& SetDelay(double seconds);
    // Runs on real time instead of game time (unaffected by time scale).
    Tween& SetUnscaledTime(bool unscaled = true);
    // Plays `loops` times (-1 forever; not inside sequences). Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Called once when it completes (also by Kill(true)), not when killed or when its target dies.
    Tween& OnComplete(std::function<void()> callback);

    // Stops it. With complete = true it first jumps to its end value and calls its completion callback.
    void Kill(bool complete = false);

    // One loop, seconds.
    double Duration() const;
    // Seconds since it started waiting for its delay.
    double Elapsed() const;

  protected:
    friend class Sequence;
    const std::shared_ptr<internal::TweenState>& Lock() const { return _state; }
    std::shared_ptr<internal::TweenState> _state;
};

// A timeline of tweens, intervals and callbacks, itself a tween. Tweens added to a sequence are played by
// it (their own delays count inside it) and stop being played on their own.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<internal::TweenState> state) : Tween(std::move(state)) {}

    // After everything appended so far.
    Sequence& Append(const Tween& tween);
    // At the same time as the last appended tween.
    Sequence& Join(const Tween& tween);
    // At `seconds` from the sequence's start; the append position does not move.
    Sequence& Insert(double seconds, const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);

  private:
    Sequence& Add(double at, const Tween& tween, bool moveCursor);
};

}  // namespace zk
