/*
 * Works out where scrolled content goes, from the pointer during a drag and from velocity after
 * release. BeginDrag records the start points, Drag turns later pointers into positions, and Step,
 * meant to run once per frame, measures velocity while the drag lasts and spends it once EndDrag
 * has cleared the flag. Offset supplies the correction back to the edges for both. The content's
 * position belongs to the caller, who passes it in with bounds taken at that same position and
 * applies the result.
 */
#include "engine/present/ui/scroll_physics.h"

#include <cmath>

namespace zk::ui {

// Steps a critically damped spring, with `decay` approximating exp(-x). The caller's `velocity` is
// read and rewritten, so it must persist between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A step that would pass the target lands on it with zero velocity, so the spring doesn't
    // swing back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0.0f;
    }
    return output;
}

// The missing size is split by the pivot: content 200 high in a view of 600 with pivot y 1 grows
// by 400 downwards and 0 upwards, so it rests at the top.
ScrollBounds ScrollPhysics::PadToView(ScrollBounds content, const ScrollBounds& view, Vec2 contentPivot) {
    Vec2 size = content.Size();
    Vec2 viewSize = view.Size();
    if (size.x < viewSize.x) {
        float excess = viewSize.x - size.x;
        content.min.x -= excess * contentPivot.x;
        content.max.x += excess * (1 - contentPivot.x);
    }
    if (size.y < viewSize.y) {
        float excess = viewSize.y - size.y;
        content.min.y -= excess * contentPivot.y;
        content.max.y += excess * (1 - contentPivot.y);
    }
    return content;
}

Vec2 ScrollPhysics::Offset(const ScrollBounds& view, const ScrollBounds& content, Vec2 delta) const {
    Vec2 offset;
    if (settings.movement == MovementType::Unrestricted) {
        return offset;
    }
    // Content at least as large as the view, which PadToView ensures, can leave a gap at only one
    // edge per axis, so one correction is enough.
    Vec2 min = content.min + delta;
    Vec2 max = content.max + delta;
    if (settings.horizontal) {
        if (min.x > view.min.x) {
            offset.x = view.min.x - min.x;
        } else if (max.x < view.max.x) {
            offset.x = view.max.x - max.x;
        }
    }
    if (settings.vertical) {
        if (max.y < view.max.y) {
            offset.y = view.max.y - max.y;
        } else if (min.y > view.min.y) {
            offset.y = view.min.y - min.y;
        }
    }
    return offset;
}

float ScrollPhysics::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    // Approaches but never reaches `viewSize`: a stretch of 100 in a view of 400 gives (1 -
    // 1/1.1375) * 400, about 48.
    float magnitude = (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0 ? -magnitude : magnitude;
}

void ScrollPhysics::BeginDrag(Vec2 pointer, Vec2 contentPosition) {
    _dragging = true;
    _pointerStart = pointer;
    _contentStart = contentPosition;
    velocity = {};
}

Vec2 ScrollPhysics::Drag(Vec2 pointer, Vec2 contentPosition, const ScrollBounds& view, const ScrollBounds& content) {
    if (!_dragging) {
        return contentPosition;
    }
    // Measured from the start of the drag rather than the last event, so corrections at an edge
    // don't add up.
    Vec2 target = _contentStart + (pointer - _pointerStart);
    if (!settings.horizontal) {
        target.x = contentPosition.x;
    }
    if (!settings.vertical) {
        target.y = contentPosition.y;
    }
    Vec2 offset = Offset(view, content, target - contentPosition);
    target += offset;
    if (settings.movement == MovementType::Elastic) {
        // Past an edge the content trails the finger more and more (a rubber band).
        if (offset.x != 0) {
            // The line above pulled the content fully back to the edge; this gives back the damped
            // part of the overshoot, in the opposite direction to `offset`.
            target.x -= RubberDelta(offset.x, view.Size().x);
        }
        if (offset.y != 0) {
            target.y -= RubberDelta(offset.y, view.Size().y);
        }
    }
    return target;
}

Vec2 ScrollPhysics::Step(float dt, Vec2 contentPosition, const ScrollBounds& view, const ScrollBounds& content) {
    // Also protects the division by `dt` in the velocity measurement.
    if (dt <= 0) {
        return contentPosition;
    }
    Vec2 position = contentPosition;
    Vec2 offset = Offset(view, content, {});
    if (!_dragging && (offset != Vec2{} || velocity != Vec2{})) {
        float* axesPosition[2] = {&position.x, &position.y};
        float* axesVelocity[2] = {&velocity.x, &velocity.y};
        const float axesOffset[2] = {offset.x, offset.y};
        const bool enabled[2] = {settings.horizontal, settings.vertical};
        for (int axis = 0; axis < 2; ++axis) {
            float& p = *axesPosition[axis];
            float& v = *axesVelocity[axis];
            if (!enabled[axis]) {
                v = 0;
                continue;
            }
            // Tested before inertia, so content past an edge springs back even with inertia off.
            if (settings.movement == MovementType::Elastic && axesOffset[axis] != 0) {
                p = SmoothDamp(p, p + axesOffset[axis], v, settings.elasticity, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
            } else if (settings.inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is about 367 after half a second, however many steps that took.
                v *= std::pow(settings.decelerationRate, dt);
                if (std::fabs(v) < 1) {
                    v = 0;
                }
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (settings.movement == MovementType::Clamped) {
            position += Offset(view, content, position - contentPosition);
        }
    }
    if (_dragging && settings.inertia && _hasPrevious) {
        Vec2 measured = (contentPosition - _previousPosition) / dt;
        // Blending evens out jerky pointer input: a frame of 1/60 s takes about a sixth of the new
        // measurement.
        velocity = Vec2::Lerp(velocity, measured, std::min(1.0f, dt * 10));
    }
    // Keeps the returned position, so the next measurement sees only what moved the content
    // between two steps.
    _previousPosition = position;
    _hasPrevious = true;
    return position;
}

}  // namespace zk::ui
