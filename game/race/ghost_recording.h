#pragma once
// The two halves of a ghost without the engine around them: GhostRecording collects one car's run as the
// car reports it; GhostPlayback answers, step by step, what a replayed run does. The race's recorder and
// replayer components feed them from the car's events and steps.

#include <optional>
#include <string>
#include <unordered_map>

#include "common/ghost_record.h"

namespace zk {

class GhostRecording {
  public:
    // The car's start step: `fixedFrame` is its fixed-step count then; race steps count from it.
    void Start(int fixedFrame, int carId);
    // The button changed in the step with fixed-step count `fixedFrame`.
    void InputChanged(int fixedFrame, bool pressed);
    // One sample (body position, velocity in units per second, rotation in degrees), scaled and
    // truncated as the record stores it.
    void Sample(float x, float y, float velocityX, float velocityY, float rotationDegrees);

    int SampleCount() const { return static_cast<int>(_run.posX.size()); }
    const RecordDTO& Run() const { return _run; }
    // The record to keep: the run, or the empty record for a run of GHOST_MAX_SAMPLES samples or more.
    RecordDTO GetRecordDto() const { return LimitGhostRecord(_run); }
    std::string GetRecord() const { return GhostRecordToJson(GetRecordDto()); }

  private:
    RecordDTO _run;
    int _startFrame = 0;
};

// A sample as the body takes it back: position, velocity and rotation unscaled.
struct GhostSample {
    float x = 0;
    float y = 0;
    float velocityX = 0;
    float velocityY = 0;
    float rotationDegrees = 0;
};

class GhostPlayback {
  public:
    // Every press step with true, then every release step with false (a release wins a shared step; a
    // record read with ReadGhostRecord never has one).
    void Load(const RecordDTO& record);
    // The button state the run takes at `raceStep`, if it changes there.
    std::optional<bool> InputAt(int raceStep) const;
    // The sample to snap to at `raceStep`: only at positive multiples of GHOST_SAMPLE_STEPS that the
    // record has a sample for.
    std::optional<GhostSample> SampleAt(int raceStep) const;

    const RecordDTO& Record() const { return _record; }

  private:
    RecordDTO _record;
    std::unordered_map<int, bool> _upDownRecordDictionary;
};

}  // namespace zk
