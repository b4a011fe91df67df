#pragma once
// Tournament records. Join is a bare TokenDTO; get and claim send GetTournamentRequestDTO.

#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

struct GetTournamentRequestDTO : TokenDTO {
    std::string tournamentId;
    std::string groupId;
};
ZK_RECORD_DERIVED(GetTournamentRequestDTO, TokenDTO, tournamentId, groupId)

// One member of a tournament group; `earnedCrown` counts the crowns won in races during it.
struct TournamentLeaderboardDTO {
    std::string tournamentId;
    std::string groupId;
    std::string userId;
    std::string nickname;
    std::string country;
    int earnedCrown = 0;
};
ZK_RECORD(TournamentLeaderboardDTO, tournamentId, groupId, userId, nickname, country, earnedCrown)

// The answer of join-tournament and get-tournament. `tournamentId` is empty when the player is in no
// tournament; `leaderboard` is the player's group in rank order; `endDate` the tournament end.
struct JoinTournamentResponseDTO : BaseDTO {
    bool success = false;
    std::string tournamentId;
    std::string groupId;
    int endDate = 0;
    std::vector<TournamentLeaderboardDTO> leaderboard;
};
ZK_RECORD_DERIVED(JoinTournamentResponseDTO, BaseDTO, success, tournamentId, groupId, endDate, leaderboard)

// `rewardGold`: gold won; `order`: final place.
struct ClaimTournamentResponseDTO : BaseDTO {
    bool success = false;
    int rewardGold = 0;
    int order = 0;
};
ZK_RECORD_DERIVED(ClaimTournamentResponseDTO, BaseDTO, success, rewardGold, order)

}  // namespace zk
