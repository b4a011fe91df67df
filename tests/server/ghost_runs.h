#pragma once
// Ghost records for tests: a plausible run of `samples` samples, the race time that fits it, and a completed
// race's result carrying them.

#include <string>

#include "common/ghost_record.h"
#include "common/wire/match_dto.h"
#include "server/core/ghost_check.h"

namespace zk::server::test {

// A car driving at `speed` units per second along x, pressing at 0 and releasing at 30, then pressing at 60.
inline RecordDTO PlausibleRun(int samples, int carId = 0, double speed = 10.0) {
    RecordDTO run;
    run.carId = carId;
    run.df = {0, 60};
    run.uf = {30};
    for (int k = 0; k < samples; ++k) {
        run.posX.push_back(static_cast<int>(speed * 1000 * (k + 1)));
        run.posY.push_back(-187);
        run.velX.push_back(static_cast<int>(speed * 1000));
        run.velY.push_back(-41);
        run.rot.push_back(-350 + k);
    }
    return run;
}

inline std::string PlausibleRecord(int samples, int carId = 0) {
    return GhostRecordToJson(PlausibleRun(samples, carId));
}

inline int TimeFor(int samples) {
    return TypicalRaceTime(samples);
}

// A completed race on version 1 of `level`, placed `order` of `participants`, with a plausible run of
// `samples` samples and the time that fits it.
inline MatchResultDTO CompletedRace(int order, int participants, int level, int samples = 10) {
    MatchResultDTO r;
    r.time = TimeFor(samples);
    r.order = order;
    r.record = PlausibleRecord(samples);
    r.level = LevelDTO{level, 1};
    r.isCompleted = true;
    r.participants = participants;
    return r;
}

}  // namespace zk::server::test
