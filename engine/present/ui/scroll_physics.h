#pragma once
// The motion of a scroll view's content, free of components: dragging with rubber-banding past the
// edges, inertia after release, the elastic return, clamping, and stopping. Positions are the
// content's anchored position; bounds are rectangles in the viewport's local space (canvas units).

#include "engine/core/math.h"

namespace zk::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

struct ScrollBounds {
    Vec2 min;
    Vec2 max;
    Vec2 Size() const { return max - min; }
};

struct ScrollSettings {
    bool horizontal = false;
    bool vertical = true;
    MovementType movement = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the elastic return takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
};

class ScrollPhysics {
  public:
    ScrollSettings settings;

    // Content smaller than the view is treated as the view's size, kept at its pivot's side.
    static ScrollBounds PadToView(ScrollBounds content, const ScrollBounds& view, Vec2 contentPivot);
    // How far the content (moved by `delta`) must move back to lie within the view, on enabled axes.
    Vec2 Offset(const ScrollBounds& view, const ScrollBounds& content, Vec2 delta) const;
    // The rubber band: how far content follows a drag of `overStretch` beyond an edge of `viewSize`.
    static float RubberDelta(float overStretch, float viewSize);

    void BeginDrag(Vec2 pointer, Vec2 contentPosition);
    // The new content position for the pointer (viewport-local units) during a drag.
    Vec2 Drag(Vec2 pointer, Vec2 contentPosition, const ScrollBounds& view, const ScrollBounds& content);
    void EndDrag() { _dragging = false; }
    bool Dragging() const { return _dragging; }

    // One frame of motion; returns the new content position.
    Vec2 Step(float dt, Vec2 contentPosition, const ScrollBounds& view, const ScrollBounds& content);
    // Stops all motion now (the content stays where it is).
    void Stop() { velocity = {}; }

    Vec2 velocity;  // canvas units per second

  private:
    bool _dragging = false;
    Vec2 _pointerStart;
    Vec2 _contentStart;
    Vec2 _previousPosition;
    bool _hasPrevious = false;
};

// Critically damped smoothing towards `target` (the same curve the race camera uses).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace zk::ui
