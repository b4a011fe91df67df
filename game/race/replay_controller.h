#pragma once
// Drives a ghost car from a ghost record: presses and releases at their race steps, and a snap to the
// recorded position, velocity and rotation at every sampled step, which keeps the ghost on its recorded
// path even where physics drifts. Past the end of the record the ghost keeps its last button state and
// drives on by physics alone. One per car; only ghosts use it.

#include "common/ghost_record.h"
#include "engine/core/component.h"
#include "game/race/ghost_recording.h"

namespace zk {

class Car;
class Rigidbody2D;

class ReplayController : public Component {
  public:
    // Remembers the record and the car it drives (the car on this object). Without `correct` only the
    // inputs are played and the car is never snapped to the samples: the run raced again from its inputs.
    void PlayRecord(const RecordDTO& record, Car& car, bool correct = true);
    // Called by the ghost in every step before its input processing, with its race step.
    void SetInput(int raceStep);
    // Called by the ghost at every positive multiple of 50 race steps, after its own processing.
    void SetPosition(Rigidbody2D& body, int raceStep);

    const RecordDTO& Record() const { return _playback.Record(); }

  private:
    GhostPlayback _playback;
    Car* _car = nullptr;
    bool _correct = true;
};

}  // namespace zk
