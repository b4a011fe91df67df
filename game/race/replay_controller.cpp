/*
 * Applies a loaded ghost playback to its car step by step: inputs go through the car's own button
 * calls, samples overwrite the body directly.
 */
#include "game/race/replay_controller.h"

#include "engine/physics/rigidbody2d.h"
#include "game/race/car.h"

namespace zk {

void ReplayController::PlayRecord(const RecordDTO& record, Car& car, bool correct) {
    _car = &car;
    _correct = correct;
    _playback.Load(record);
}

void ReplayController::SetInput(int raceStep) {
    if (_car == nullptr) return;
    std::optional<bool> pressed = _playback.InputAt(raceStep);
    // No input recorded at this step: the button keeps its state.
    if (!pressed) return;
    if (*pressed) {
        _car->InputDown();
    } else {
        _car->InputUp();
    }
}

void ReplayController::SetPosition(Rigidbody2D& body, int raceStep) {
    if (!_correct) return;
    std::optional<GhostSample> sample = _playback.SampleAt(raceStep);
    if (!sample) return;
    body.SetPosition({sample->x, sample->y});
    // Velocity is restored too, so that physics carries on from the sampled motion.
    body.SetVelocity({sample->velocityX, sample->velocityY});
    body.SetRotation(sample->rotationDegrees);
}

}  // namespace zk
