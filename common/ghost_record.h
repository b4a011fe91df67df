#pragma once
// The ghost record: one recorded run as the race steps of button presses and releases plus a sample of
// the car body's position, velocity and rotation every GHOST_SAMPLE_STEPS race steps, scaled to integers.
// The client writes it at the finish and replays other players' records as ghosts; the server reads it to
// check uploaded runs. Its JSON text is exchanged between devices and must stay exactly as written here.
//
// A race step counts fixed physics steps (0.02 s) from the car's start step, which is step 0.
// Sample k (from 0) was taken at race step GHOST_SAMPLE_STEPS * (k + 1); there is no sample at step 0.
//
// Pure functions without engine dependencies; safe to call from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct RecordDTO {
    int carId = 0;          // car model of the recorded run
    std::vector<int> uf;    // race steps of releases, ascending
    std::vector<int> df;    // race steps of presses, ascending; df[0] < uf[0] < df[1] < ...
    std::vector<int> posX;  // body x position x 1000, truncated towards zero
    std::vector<int> posY;  // body y position x 1000
    std::vector<int> velX;  // body x velocity (units per second) x 1000
    std::vector<int> velY;  // body y velocity x 1000
    std::vector<int> rot;   // body rotation in degrees x 100, not wrapped to one turn

    bool operator==(const RecordDTO&) const = default;
};

// Race steps per second: the simulation's fixed step is 1/50 s, and records count time in these steps.
inline constexpr int STEPS_PER_SECOND = 50;
inline constexpr int GHOST_SAMPLE_STEPS = 50;
// A run is kept only with fewer samples than this (under 300 s); a longer one is written as the empty record.
inline constexpr int GHOST_MAX_SAMPLES = 300;
inline constexpr float GHOST_POSITION_SCALE = 1000.0f;  // position and velocity
inline constexpr float GHOST_ROTATION_SCALE = 100.0f;   // degrees

// What a missing or empty record text stands for: no input and no samples (the ghost stays at the start).
inline constexpr std::string_view EMPTY_GHOST_RECORD_TEXT =
    "{\"uf\":[],\"df\":[],\"posX\":[],\"posY\":[],\"velX\":[],\"velY\":[],\"rot\":[]}";

// Scales a float reading (float arithmetic, as every device does it) and truncates towards zero.
// NaN reads as 0; values beyond the int range are clamped to it.
int ScaleForRecord(float value, float scale);

// Number of complete samples (the length of the shortest sample array).
int GhostSampleCount(const RecordDTO& record);

// The record to keep for a finished run: `run` itself when it has fewer than GHOST_MAX_SAMPLES samples,
// otherwise the empty record (carId 0, all arrays empty).
RecordDTO LimitGhostRecord(RecordDTO run);

// The compact JSON text: members in declaration order, no white space,
// e.g. {"carId":4,"uf":[30],"df":[0,41],"posX":[980],"posY":[-187],"velX":[931],"velY":[-41],"rot":[-350]}.
std::string GhostRecordToJson(const RecordDTO& record);

struct GhostRecordReadResult {
    RecordDTO record;                   // what may be played: the whole record, a well-formed prefix, or empty
    std::vector<std::string> problems;  // why the text was not taken whole; empty when it was
    bool Clean() const { return problems.empty(); }
};

// Reads a record text, never throws. Members are matched by name; unknown members are ignored and a
// missing member reads as 0 or an empty array; an empty text is the empty record (and clean).
// A text that is not a JSON object, or a member of the wrong JSON type, gives the empty record.
// Bad content inside the arrays cuts the run at the first fault, keeping what came before it:
//   - input steps that are negative, beyond the longest recordable run, not ascending, repeated, or not
//     alternating press/release starting with a press: inputs from the faulty step on are dropped, and
//     so are the samples taken at or after it;
//   - sample arrays of different lengths: only complete samples are kept;
//   - a non-integer element, or a position beyond +-GHOST_MAX_COORDINATE or a velocity beyond
//     +-GHOST_MAX_SPEED (units, units per second): that element's sample and later ones are dropped;
//   - GHOST_MAX_SAMPLES or more samples: cut to GHOST_MAX_SAMPLES - 1.
GhostRecordReadResult ReadGhostRecord(std::string_view text);

inline constexpr float GHOST_MAX_COORDINATE = 100000.0f;
inline constexpr float GHOST_MAX_SPEED = 1000.0f;
// The last race step a kept run can contain: it finished before its GHOST_MAX_SAMPLES-th sample.
inline constexpr int GHOST_MAX_RACE_STEP = GHOST_MAX_SAMPLES * GHOST_SAMPLE_STEPS - 1;

}  // namespace zk
