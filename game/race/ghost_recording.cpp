/*
 * Turns a run into step-numbered button changes and regular samples, and reads them back by race
 * step. Recording subtracts the start frame from each change, so playback does not depend on when
 * the car started. Start must therefore come before the first InputChanged: with a start at frame
 * 500, a press at frame 530 is stored as step 30.
 */
#include "game/race/ghost_recording.h"

namespace zk {

void GhostRecording::Start(int fixedFrame, int carId) {
    _startFrame = fixedFrame;
    _run.carId = carId;
}

void GhostRecording::InputChanged(int fixedFrame, bool pressed) {
    (pressed ? _run.df : _run.uf).push_back(fixedFrame - _startFrame);
}

// The five lists grow together, so one index names the same sample in each of them.
void GhostRecording::Sample(float x, float y, float velocityX, float velocityY, float rotationDegrees) {
    _run.posX.push_back(ScaleForRecord(x, GHOST_POSITION_SCALE));
    _run.posY.push_back(ScaleForRecord(y, GHOST_POSITION_SCALE));
    _run.velX.push_back(ScaleForRecord(velocityX, GHOST_POSITION_SCALE));
    _run.velY.push_back(ScaleForRecord(velocityY, GHOST_POSITION_SCALE));
    _run.rot.push_back(ScaleForRecord(rotationDegrees, GHOST_ROTATION_SCALE));
}

void GhostPlayback::Load(const RecordDTO& record) {
    _record = record;
    _upDownRecordDictionary.clear();
    for (int step : record.df) _upDownRecordDictionary[step] = true;
    for (int step : record.uf) _upDownRecordDictionary[step] = false;
}

// An empty result means no change at this step, which differs from false, a release.
std::optional<bool> GhostPlayback::InputAt(int raceStep) const {
    auto it = _upDownRecordDictionary.find(raceStep);
    if (it == _upDownRecordDictionary.end()) return std::nullopt;
    return it->second;
}

std::optional<GhostSample> GhostPlayback::SampleAt(int raceStep) const {
    // Step 0 must be refused here: it would pass the modulo test and give index -1 below.
    if (raceStep <= 0 || raceStep % GHOST_SAMPLE_STEPS != 0) return std::nullopt;
    int n = raceStep / GHOST_SAMPLE_STEPS;
    if (GhostSampleCount(_record) < n) return std::nullopt;
    // The first sample belongs to step GHOST_SAMPLE_STEPS, not to step 0, so three times that step
    // reads index 2.
    auto k = static_cast<std::size_t>(n - 1);
    GhostSample sample;
    sample.x = static_cast<float>(_record.posX[k]) / GHOST_POSITION_SCALE;
    sample.y = static_cast<float>(_record.posY[k]) / GHOST_POSITION_SCALE;
    sample.velocityX = static_cast<float>(_record.velX[k]) / GHOST_POSITION_SCALE;
    sample.velocityY = static_cast<float>(_record.velY[k]) / GHOST_POSITION_SCALE;
    sample.rotationDegrees = static_cast<float>(_record.rot[k]) / GHOST_ROTATION_SCALE;
    return sample;
}

}  // namespace zk
