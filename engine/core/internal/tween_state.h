#pragma once
// Internal: the state of one tween or sequence, shared by the runner (owner) and the handles (weak).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/ref.h"

namespace zk {
enum class LoopType { Restart, Yoyo };
}

namespace zk::internal {

struct TweenState {
    std::shared_ptr<Trackable::Life> target;  // null: no target, never stops on its own
    double duration = 0;                      // one loop (tween) or the timeline (sequence), seconds
    double delay = 0;
    Ease ease = Ease::OutQuad;
    EaseCurve curve;  // overrides `ease` when set
    bool unscaled = false;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    std::function<void()> onBegin;     // after the delay, before the first value: captures start values
    std::function<void(float)> apply;  // eased progress -> target
    std::function<void()> onComplete;
    std::int64_t createdInFrame = 0;

    double elapsed = 0;         // including the delay
    std::int64_t playedNs = 0;  // frame deltas added up exactly by the runner (top-level tweens only)
    bool begun = false;
    bool complete = false;
    bool killed = false;
    bool inSequence = false;

    struct Child {
        double at = 0;
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Child> children;
    double cursor = 0;           // where Append puts the next child
    double lastAppendStart = 0;  // where Join puts the next child

    bool Active() const { return !complete && !killed; }
    bool TargetAlive() const { return !target || target->alive; }
    // Delay plus every loop; infinite for endless loops.
    double TotalLength() const;
    // Moves to `time` seconds since the tween began waiting for its delay, applying the value and
    // completing it when it reaches the end. Callbacks run inside.
    void SeekTo(double time);
    // Jumps to the end (endless loops: to the end of the current loop) and completes.
    void CompleteNow();

  private:
    float Eased(float t) const { return curve ? curve(t) : Evaluate(ease, t); }
    void Finish();
    void SeekSequence(double local);
};

}  // namespace zk::internal
