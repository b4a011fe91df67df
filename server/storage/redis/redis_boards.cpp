#include "server/storage/redis/redis_boards.h"

#include <charconv>
#include <map>
#include <random>

#include "engine/core/log.h"

namespace zk::server {

namespace {

constexpr const char* GLOBAL_BOARD = "zk:lb:all";
constexpr const char* COUNTRY_BOARDS = "zk:lb:boards";
constexpr const char* BOARDS_READY = "zk:lb:ready";
constexpr const char* BOARDS_BUILDING = "zk:lb:building";
// Members per ZADD and commands per round trip of a rebuild: big enough to keep Redis busy, small enough
// that one command never holds it long.
constexpr std::size_t MEMBERS_PER_ADD = 1000;
constexpr std::size_t COMMANDS_PER_TRIP = 32;
// Marks the rebuild `ARGV[1]` done unless the boards were marked not ready since it began.
constexpr const char* FINISH_REBUILD =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]); "
    "redis.call('SET', KEYS[2], ARGV[1]); return 1 end return 0";
constexpr std::uint64_t MEMBER_KEY_OFFSET = std::uint64_t{1} << 63;

std::optional<std::int64_t> KeyOfMember(const std::string& member) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(member.data(), member.data() + member.size(), value);
    if (error != std::errc() || end != member.data() + member.size()) return std::nullopt;
    return static_cast<std::int64_t>(value - MEMBER_KEY_OFFSET);
}

std::string BoardScore(int trophy) {
    return std::to_string(-std::max(trophy, 0));
}

bool BoardsReady(const RedisReply& exists) {
    return exists.type == RedisReply::Type::Integer && exists.integer == 1;
}

// The stored country as a board's: "unknown" has none.
std::string RankedCountry(const std::string& country) {
    return country == "unknown" ? std::string() : country;
}

}  // namespace

std::string RedisBoards::Member(std::int64_t key) {
    std::string digits = std::to_string(static_cast<std::uint64_t>(key) + MEMBER_KEY_OFFSET);
    return std::string(20 - digits.size(), '0') + digits;
}

std::string RedisBoards::Board(const std::string& country) {
    return country.empty() ? std::string(GLOBAL_BOARD) : "zk:lb:c:" + country;
}

void RedisBoards::Put(std::int64_t key, int trophy, const std::string& country, const std::string& before) {
    const std::string member = Member(key);
    const std::string score = BoardScore(trophy);
    _redis.Send({"ZADD", GLOBAL_BOARD, score, member});
    if (before != country) {
        if (!before.empty()) _redis.Send({"ZREM", Board(before), member});
        if (!country.empty()) _redis.Send({"SADD", COUNTRY_BOARDS, Board(country)});
    }
    if (!country.empty()) _redis.Send({"ZADD", Board(country), score, member});
}

std::optional<std::vector<std::pair<std::int64_t, int>>> RedisBoards::Range(const std::string& country, int first,
                                                                            int last) {
    first = std::max(first, 1);
    if (last < first) return std::vector<std::pair<std::int64_t, int>>{};
    auto replies = _redis.Pipeline(
        {{"EXISTS", BOARDS_READY},
         {"ZRANGE", Board(country), std::to_string(first - 1), std::to_string(last - 1), "WITHSCORES"}});
    if (!replies || !BoardsReady((*replies)[0]) || (*replies)[1].type != RedisReply::Type::Array) {
        ++_fallbacks;
        return std::nullopt;
    }
    const auto& items = (*replies)[1].elements;
    std::vector<std::pair<std::int64_t, int>> rows;
    rows.reserve(items.size() / 2);
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        auto key = KeyOfMember(items[i].text);
        int score = 0;
        const auto& text = items[i + 1].text;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), score);
        if (!key || error != std::errc()) {
            ++_fallbacks;
            return std::nullopt;  // not a board this server wrote
        }
        rows.emplace_back(*key, -score);
    }
    return rows;
}

std::optional<int> RedisBoards::PositionOf(const std::string& country, std::int64_t key) {
    auto replies = _redis.Pipeline({{"EXISTS", BOARDS_READY}, {"ZRANK", Board(country), Member(key)}});
    if (!replies || !BoardsReady((*replies)[0])) {
        ++_fallbacks;
        return std::nullopt;
    }
    const auto& rank = (*replies)[1];
    if (rank.type == RedisReply::Type::Nil) return 0;
    if (rank.type != RedisReply::Type::Integer) {
        ++_fallbacks;
        return std::nullopt;
    }
    return static_cast<int>(rank.integer) + 1;
}

std::optional<int> RedisBoards::Size(const std::string& country) {
    auto replies = _redis.Pipeline({{"EXISTS", BOARDS_READY}, {"ZCARD", Board(country)}});
    if (!replies || !BoardsReady((*replies)[0]) || (*replies)[1].type != RedisReply::Type::Integer) {
        ++_fallbacks;
        return std::nullopt;
    }
    return static_cast<int>((*replies)[1].integer);
}

void RedisBoards::Check(bool leading, LeaderboardStore& store, int knownPlayers) {
    const std::uint64_t unsent = _redis.Unsent();
    if (unsent != _unsentSeen) {
        // Some of this server's changes may be missing: nobody reads the boards until they are built again
        // (a rebuild under way would miss them too, so it is called off).
        if (!_redis.Pipeline({{"DEL", BOARDS_READY, BOARDS_BUILDING}})) return;
        log::Warning("redis leaderboards marked for a rebuild: {} changes may not have reached redis",
                     unsent - _unsentSeen);
        _unsentSeen = unsent;
    }
    if (!leading) {
        _knownBefore = -1;
        return;
    }
    auto replies = _redis.Pipeline({{"EXISTS", BOARDS_READY}, {"ZCARD", GLOBAL_BOARD}});
    if (!replies) return;
    bool ready = BoardsReady((*replies)[0]);
    // Players are never taken off the global board: one known a check ago and not there was added without
    // this server's Put (by a command on the database, or by another server whose change went missing).
    if (ready && _knownBefore >= 0 && (*replies)[1].integer < _knownBefore) {
        log::Warning("redis leaderboards hold {} players, {} were known: rebuilding", (*replies)[1].integer,
                     _knownBefore);
        ready = false;
    }
    _knownBefore = knownPlayers;
    if (!ready) Rebuild(store);
}

bool RedisBoards::Rebuild(LeaderboardStore& store) {
    const std::string token = std::to_string(std::random_device{}()) + "-" + std::to_string(_rebuilds.load());
    auto started = _redis.Bulk({{"DEL", BOARDS_READY}, {"SET", BOARDS_BUILDING, token}, {"SMEMBERS", COUNTRY_BOARDS}});
    if (!started) return false;
    // From empty boards: the changes sent from here on land in them and win over the database's rows read
    // meanwhile (added only where the player is missing), so none goes back to an older total.
    std::vector<std::string> unlink = {"UNLINK", GLOBAL_BOARD, COUNTRY_BOARDS};
    for (const auto& board : (*started)[2].elements) unlink.push_back(board.text);
    if (!_redis.Bulk({unlink})) return false;

    std::map<std::string, std::vector<std::string>> pending;  // board → its ZADD being filled
    std::vector<std::vector<std::string>> trip;
    bool lost = false;
    int players = 0;
    auto flush = [&] {
        if (!trip.empty() && !lost && !_redis.Bulk(trip)) lost = true;
        trip.clear();
    };
    auto add = [&](const std::string& board, const std::string& score, const std::string& member) {
        auto& command = pending[board];
        if (command.empty()) command = {"ZADD", board, "NX"};
        command.push_back(score);
        command.push_back(member);
        if (command.size() >= 3 + 2 * MEMBERS_PER_ADD) {
            trip.push_back(std::move(command));
            command.clear();
            if (trip.size() >= COMMANDS_PER_TRIP) flush();
        }
    };
    store.ForEachPlayer([&](std::int64_t key, int trophy, const std::string& stored) {
        if (lost) return;
        const std::string member = Member(key);
        const std::string score = BoardScore(trophy);
        add(GLOBAL_BOARD, score, member);
        const std::string country = RankedCountry(stored);
        if (!country.empty()) add(Board(country), score, member);
        ++players;
    });
    for (auto& [board, command] : pending) {
        if (!command.empty()) trip.push_back(std::move(command));
        if (board != GLOBAL_BOARD) trip.push_back({"SADD", COUNTRY_BOARDS, board});
        if (trip.size() >= COMMANDS_PER_TRIP) flush();
    }
    flush();
    if (lost) return false;
    auto finished = _redis.Bulk({{"EVAL", FINISH_REBUILD, "2", BOARDS_BUILDING, BOARDS_READY, token}});
    if (!finished || (*finished)[0].type != RedisReply::Type::Integer || (*finished)[0].integer != 1) {
        log::Warning("redis leaderboards rebuild called off: marked not ready meanwhile");
        return false;
    }
    ++_rebuilds;
    log::Info("redis leaderboards rebuilt from the database players={}", players);
    return true;
}

std::string RedisBoards::MetricsText() const {
    return "# TYPE zipkart_redis_board_fallbacks_total counter\nzipkart_redis_board_fallbacks_total " +
           std::to_string(Fallbacks()) + "\n# TYPE zipkart_redis_board_rebuilds_total counter\n" +
           "zipkart_redis_board_rebuilds_total " + std::to_string(Rebuilds()) + "\n";
}

}  // namespace zk::server
