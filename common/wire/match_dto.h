#pragma once
// Match records: finding opponents and uploading finished races.

#include <cstddef>
#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

// `participants`: racers including the player.
struct FindOpponentRequestDTO : TokenDTO {
    LevelDTO level;
    int participants = 0;
};
ZK_RECORD_DERIVED(FindOpponentRequestDTO, TokenDTO, level, participants)

// One ghost to race against. `record` is the JSON text of a ghost record, embedded as a string.
struct OpponentDTO {
    std::string nickname;
    std::string country;
    std::string record;
    int trophy = 0;
    int carId = 0;
};
ZK_RECORD(OpponentDTO, nickname, country, record, trophy, carId)

struct FindOpponentResponseDTO : BaseDTO {
    bool success = false;
    std::vector<OpponentDTO> opponents;
};
ZK_RECORD_DERIVED(FindOpponentResponseDTO, BaseDTO, success, opponents)

// One uploaded race result. `time` is the race time in hundredths of a second; `order` the finishing
// place (1 = first; a forfeit is 4); `record` the ghost record text (empty for a forfeit, whose level
// is 0/0 and `isCompleted` false).
struct MatchResultDTO {
    int time = 0;
    int order = 0;
    bool isVideoWatched = false;
    std::string record;
    int carId = 0;
    LevelDTO level;
    bool isCompleted = false;
    int participants = 0;
    bool isDailyGoldLimitReached = false;
    // Drawn by the game when it queues the result (random, unique): tells a retry of this result from a new
    // race that happens to be byte for byte the same. Empty from a game that does not send one.
    std::string resultId;
};
ZK_RECORD(MatchResultDTO, time, order, isVideoWatched, record, carId, level, isCompleted, participants,
          isDailyGoldLimitReached, resultId)

// The most results one match-complete carries: the server refuses more (413), so a game whose queue grew
// longer sends its oldest this many and the rest once they are answered.
inline constexpr std::size_t MAX_RESULTS_PER_UPLOAD = 200;

// `result`: every result the server has not yet accepted (at most MAX_RESULTS_PER_UPLOAD), oldest first.
// `version`: the client's version number.
struct MatchCompleteRequestDTO : TokenDTO {
    std::vector<MatchResultDTO> result;
    int version = 0;
};
ZK_RECORD_DERIVED(MatchCompleteRequestDTO, TokenDTO, result, version)

// The player's totals after the server applied the results.
struct MatchCompleteResponseDTO : BaseDTO {
    bool success = false;
    int trophy = 0;
    int gold = 0;
    int crownLevel = 0;
};
ZK_RECORD_DERIVED(MatchCompleteResponseDTO, BaseDTO, success, trophy, gold, crownLevel)

}  // namespace zk
