#include "server/protocol/leaderboard_json.h"

#include <nlohmann/json.hpp>

namespace zk::server {

void AppendJsonString(std::string& out, std::string_view text) {
    // Printable ASCII needs only its quotes and backslashes escaped (a ghost's record is such a text, ~10 KB);
    // anything else (controls, UTF-8) goes through the records' own writer, so the bytes stay the same as theirs.
    bool escapes = false;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            out += nlohmann::ordered_json(std::string(text)).dump();
            return;
        }
        escapes = escapes || c == '"' || c == '\\';
    }
    out += '"';
    std::size_t from = 0;
    for (std::size_t at = escapes ? 0 : text.size(); at < text.size(); ++at) {
        if (text[at] != '"' && text[at] != '\\') continue;
        out.append(text, from, at - from);
        out += '\\';
        from = at;
    }
    out.append(text, from);
    out += '"';
}

void AppendPlayerJson(std::string& out, const PlayerDTO& row) {
    // The keys and their order are PlayerDTO's.
    out += "{\"_id\":";
    AppendJsonString(out, row._id);
    out += ",\"order\":";
    out += std::to_string(row.order);
    out += ",\"nickname\":";
    AppendJsonString(out, row.nickname);
    out += ",\"trophy\":";
    out += std::to_string(row.trophy);
    out += ",\"country\":";
    AppendJsonString(out, row.country);
    out += '}';
}

namespace {

void AppendPlayers(std::string& out, const std::vector<PlayerDTO>& rows) {
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += ',';
        AppendPlayerJson(out, rows[i]);
    }
    out += ']';
}

}  // namespace

std::string PlayersJson(const std::vector<PlayerDTO>& rows) {
    std::string out;
    out.reserve(rows.size() * 96 + 2);
    AppendPlayers(out, rows);
    return out;
}

std::string LeaderboardJson(const std::string& salt, const std::vector<PlayerDTO>& rows) {
    // The keys and their order are GetLeaderboardResponseDTO's.
    std::string out;
    out.reserve(rows.size() * 96 + salt.size() + 48);
    out += "{\"salt\":";
    AppendJsonString(out, salt);
    out += ",\"success\":true,\"leaderboard\":";
    AppendPlayers(out, rows);
    out += '}';
    return out;
}

}  // namespace zk::server
