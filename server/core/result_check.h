#pragma once
// The values an uploaded race result may hold: what the game itself sends. A match on one of the levels
// with 2, 4 or 8 racers, the tutorial (level 0, alone) or a forfeit (level 0/0, no record, time 0). An
// upload holding anything else is refused whole, so that no invented place, car or time earns anything.

#include <string>

#include "common/wire/config_dto.h"
#include "common/wire/match_dto.h"

namespace zk::server {

struct ResultLimits {
    // Levels 1..levelCount are raced in matches.
    int levelCount = 0;
    // The longest race time, in hundredths of a second.
    int maxRaceTime = 0;
    const GameConfigDTO* config = nullptr;  // the known cars
};

// Empty when `result` is one the game can send, else what is wrong with it.
std::string ResultProblem(const MatchResultDTO& result, const ResultLimits& limits);

}  // namespace zk::server
