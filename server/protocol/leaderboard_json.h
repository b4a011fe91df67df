#pragma once
// Leaderboard answers written straight to text, byte for byte what the records' JSON writer makes of them
// (the generic writer builds a JSON tree first, which was most of a page's cost).

#include <string>
#include <string_view>
#include <vector>

#include "common/wire/leaderboard_dto.h"

namespace zk::server {

// Appends `text` as a JSON string, quoted and escaped as the records' writer does.
void AppendJsonString(std::string& out, std::string_view text);
// Appends one PlayerDTO's JSON object.
void AppendPlayerJson(std::string& out, const PlayerDTO& row);
// The JSON array of `rows`.
std::string PlayersJson(const std::vector<PlayerDTO>& rows);
// A successful get-leaderboard answer: GetLeaderboardResponseDTO's JSON with `salt` and `rows`.
std::string LeaderboardJson(const std::string& salt, const std::vector<PlayerDTO>& rows);

}  // namespace zk::server
