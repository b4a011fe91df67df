#pragma once
// Records the player's run in a match: subscribes to the car's start, input, sample and finish events
// and, at the finish, keeps the ghost record text (Record) that the end-of-race page uploads.
// One per race scene; not used in single-car races.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/race/ghost_recording.h"

namespace zk {

class Car;

class RecordController : public Component {
  public:
    // Subscribes to the car's OnCarStart, OnInputStateChanged, OnFinishLineReached and
    // OnCarTransformSave, in this order. The car must outlive the subscriptions or be destroyed with them.
    void SetTarget(Car& car);

    // The record text built from what was collected so far (the empty record from 300 samples on).
    std::string GetRecord() const { return _recording.GetRecord(); }
    // The finished record, set at the car's first finish; none until then.
    const std::optional<std::string>& Record() const { return _record; }
    const GhostRecording& Recording() const { return _recording; }

  private:
    Car* _car = nullptr;
    GhostRecording _recording;
    std::optional<std::string> _record;
    Subscription _onStart, _onInput, _onFinish, _onSample;
};

}  // namespace zk
