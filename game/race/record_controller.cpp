/*
 * Feeds one car's events into a ghost recording and keeps the text built at the first finish. The
 * car id is read when the car starts, not when it becomes the target.
 */
#include "game/race/record_controller.h"

#include "engine/core/log.h"
#include "game/race/car.h"

namespace zk {

void RecordController::SetTarget(Car& car) {
    _car = &car;
    _onStart = car.OnCarStart.Subscribe([this](int fixedFrame) { _recording.Start(fixedFrame, _car->CarId()); });
    _onInput = car.OnInputStateChanged.Subscribe(
        [this](int fixedFrame, bool pressed) { _recording.InputChanged(fixedFrame, pressed); });
    _onFinish = car.OnFinishLineReached.Subscribe([this](Car& finished) {
        // A second finish is ignored, so inputs and samples that arrive after the first one cannot
        // change the kept record.
        if (&finished != _car || _record) return;
        _record = _recording.GetRecord();
        // The whole record is ~10 KB: a summary for the log, the text only when debugging.
        const RecordDTO& run = _recording.Run();
        log::Info("Record: car {} presses {} samples {} bytes {}", run.carId, run.df.size(), _recording.SampleCount(),
                  _record->size());
        log::Debug("Record: {}", *_record);
    });
    _onSample = car.OnCarTransformSave.Subscribe([this](Vec2 position, Vec2 velocity, float rotation) {
        _recording.Sample(position.x, position.y, velocity.x, velocity.y, rotation);
    });
}

}  // namespace zk
