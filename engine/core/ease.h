#pragma once
// Ease curves: map a tween's linear progress t in [0, 1] to the eased progress (0 at t = 0, 1 at t = 1;
// InBack and OutBack leave 0..1 on the way).

#include <functional>

namespace zk {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InBack,   // pulls back a little before going (overshoot 1.70158)
    OutBack,  // overshoots a little at the end
};

// A custom ease curve: eased progress for t in [0, 1].
using EaseCurve = std::function<float(float)>;

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace zk
