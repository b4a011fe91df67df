/*
 * Computes eased progress with one closed formula per curve and keeps no state, so equal inputs
 * give equal results in whatever order calls come.
 */
#include "engine/core/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace zk {
namespace {
// At 0 both back curves would reduce to plain cubics; a larger value deepens the swing outside
// 0..1.
constexpr float BACK = 1.70158f;
float Pow(float base, int exponent) {
    float result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}
// Shared shape of the polynomial in-out eases.
float InOut(float t, int exponent) {
    // The factor makes both halves meet at 0.5. With exponent 2, t = 0.25 gives 2 * 0.0625 = 0.125
    // and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? Pow(2, exponent - 1) * Pow(t, exponent) : 1 - Pow(-2 * t + 2, exponent) / 2;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Exact ends, so a finished tween lands exactly on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - Pow(1 - t, 2);
        case Ease::InOutQuad:
            return InOut(t, 2);
        case Ease::InCubic:
            return Pow(t, 3);
        case Ease::OutCubic:
            return 1 - Pow(1 - t, 3);
        case Ease::InOutCubic:
            return InOut(t, 3);
        case Ease::InQuint:
            return Pow(t, 5);
        case Ease::OutQuint:
            return 1 - Pow(1 - t, 5);
        case Ease::InOutQuint:
            return InOut(t, 5);
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InBack:
            // Negative until t passes about 0.63; t = 0.5 gives about -0.088.
            return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack:
            return 1 + (BACK + 1) * Pow(t - 1, 3) + BACK * Pow(t - 1, 2);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace zk
