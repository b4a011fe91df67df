#pragma once
// Leaderboard records: the main page and pages by position.

#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

// One leaderboard row. `_id` is the player's user id; `order` the 1-based position, consecutive
// within a list; `country` a lower-case country code.
struct PlayerDTO {
    std::string _id;
    int order = 0;
    std::string nickname;
    int trophy = 0;
    std::string country;
};
ZK_RECORD(PlayerDTO, _id, order, nickname, trophy, country)

// `country`: the board to show instead of the caller's own, or empty.
struct GetMainPageRequestDTO : TokenDTO {
    std::string country;
};
ZK_RECORD_DERIVED(GetMainPageRequestDTO, TokenDTO, country)

// `endDate`: end of the current season; `serverTime`: server time now (Unix seconds).
struct GetMainPageResponseDTO : BaseDTO {
    bool success = false;
    int endDate = 0;
    std::vector<PlayerDTO> leaderboard;
    std::vector<PlayerDTO> countryLeaderboard;
    int myTrophy = 0;
    int serverTime = 0;
};
ZK_RECORD_DERIVED(GetMainPageResponseDTO, BaseDTO, success, endDate, leaderboard, countryLeaderboard, myTrophy,
                  serverTime)

// Positions `min` to `max`, inclusive; `country` empty for the global board.
struct GetLeaderboardRequestDTO : TokenDTO {
    int min = 0;
    int max = 0;
    std::string country;
};
ZK_RECORD_DERIVED(GetLeaderboardRequestDTO, TokenDTO, min, max, country)

struct GetLeaderboardResponseDTO : BaseDTO {
    bool success = false;
    std::vector<PlayerDTO> leaderboard;
};
ZK_RECORD_DERIVED(GetLeaderboardResponseDTO, BaseDTO, success, leaderboard)

}  // namespace zk
