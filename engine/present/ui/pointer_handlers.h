#pragma once
// Interfaces a UI component also inherits to receive pointer events. The presentation system sends
// each touch to the nearest handler on or above the topmost graphic under it:
//   press and release go to the PointerHandler found when the touch began; a click follows the
//   release only when the touch is released over that same handler and no drag took it over;
//   a DragHandler (a scroll view) takes the touch once it has moved past the drag threshold, and the
//   pressed handler then gets its release without a click.
// Positions are screen pixels, y up.

#include "engine/core/math.h"

namespace zk {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;  // since the previous event of this touch
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    // False while dragging is switched off: the touch then stays with the pressed handler.
    virtual bool CanDrag() const { return true; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

// The mouse wheel over a handler (desktop): `notches` as the wheel turned, y > 0 away from the user.
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(Vec2 notches) = 0;
};

}  // namespace zk
