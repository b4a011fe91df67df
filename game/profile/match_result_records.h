#pragma once
// The queue of match results not yet accepted by the server, as stored under "match_result_collection".
// Key names and order are a stored format: later versions must keep reading them.

#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

struct MatchResultSaveDTO {
    int MyOrder = 0;  // finishing position, 1 = first; a forfeit is 4
    bool IsVideoWatched = false;
    std::string Record;  // the player's ghost record as JSON text; empty for a forfeit
    LevelDTO Level;      // id 0, version 0 for a forfeit
    bool IsCompleted = false;
    int Time = 0;  // hundredths of a second
    int CarId = 0;
    int ParticipantCount = 4;
    bool IsDailyGoldLimitReached = false;
    // Drawn when the result is queued (32 hexadecimal digits) and sent with it every time, so the server
    // applies it once however often or late an upload of it arrives. Empty in queues stored before.
    std::string ResultId;
};
ZK_RECORD(MatchResultSaveDTO, MyOrder, IsVideoWatched, Record, Level, IsCompleted, Time, CarId, ParticipantCount,
          IsDailyGoldLimitReached, ResultId)

struct MatchResultCollectionDTO {
    std::vector<MatchResultSaveDTO> MatchResults;  // oldest first
};
ZK_RECORD(MatchResultCollectionDTO, MatchResults)

}  // namespace zk
