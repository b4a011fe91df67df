// get-main-page, get-leaderboard, and the seasons behind them.

#include <cctype>
#include <optional>
#include <unordered_map>

#include "common/wire/leaderboard_dto.h"
#include "server/features/context.h"
#include "server/http/router.h"
#include "server/protocol/leaderboard_json.h"

namespace zk::server {

namespace {

// Serves the main page and pages of the leaderboard, and turns seasons over when their time is up.
// Both page kinds end in Rows, which takes ranked keys and trophies from the boards and joins
// names to them. The main page is pasted together from ready-made JSON rows, while a leaderboard
// page is built for each request. An empty country string means the global board throughout, so
// BoardCountry lowercases codes and turns "unknown" into that empty string, and callers must
// handle it before asking for a country's rows. Serving the main page also goes through
// CurrentSeason, which may close an ended season first.
std::string BoardCountry(std::string code) {
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code == "unknown" ? std::string() : code;
}

// `here`: from this server's memory, not the shared boards.
std::vector<PlayerDTO> Rows(ServerContext& ctx, const std::string& country, int first, int last, bool here = false) {
    auto ranked = here ? ctx.boards.RangeHere(country, first, last) : ctx.boards.Range(country, first, last);
    // Names from the directory; the store only for players it does not hold.
    std::vector<std::optional<PlayerIdentity>> names;
    names.reserve(ranked.size());
    std::vector<std::int64_t> missing;
    for (const auto& [key, trophy] : ranked) {
        // One entry is pushed per ranked row, found or not, so names[i] and ranked[i] stay the
        // same player in the loop below.
        names.push_back(ctx.directory.Find(key));
        if (!names.back()) missing.push_back(key);
    }
    std::unordered_map<std::int64_t, PlayerRow> rows;
    // All the misses go to the store in one call, and none is made when the directory knew
    // everyone.
    if (!missing.empty()) rows = ctx.leaderboardStore.Rows(missing);
    std::vector<PlayerDTO> players;
    players.reserve(ranked.size());
    // Places count up from the first one asked for: a page from 11 numbers its rows 11, 12, 13,
    // with ties getting separate places.
    int order = first;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        auto [key, trophy] = ranked[i];
        if (names[i]) {
            players.push_back(PlayerDTO{std::move(names[i]->userId), order++, std::move(names[i]->nickname), trophy,
                                        std::move(names[i]->country)});
        } else {
            // A key the store did not return gets a default row here, so the player keeps a place
            // and those below do not shift.
            const auto& row = rows[key];
            players.push_back(PlayerDTO{row.userId, order++, row.nickname, trophy, row.country});
        }
    }
    return players;
}

// Season n covers [firstSeasonStart + n × length, firstSeasonStart + (n + 1) × length).
std::pair<std::int64_t, std::int64_t> SeasonAround(const LeaderboardSettings& s, std::int64_t time) {
    std::int64_t length = s.seasonLengthSeconds;
    std::int64_t offset = time - s.firstSeasonStart;
    // Rounds down for times before the first season too, where plain division would round towards
    // zero. With length 100, offset 250 gives n = 2, offset -1 gives -1 and offset -101 gives -2.
    std::int64_t n = offset >= 0 ? offset / length : -((-offset + length - 1) / length);
    std::int64_t start = s.firstSeasonStart + n * length;
    return {start, start + length};
}

}  // namespace

std::string TopRowsJson(ServerContext& ctx, const std::string& country) {
    // From memory: the rows are kept until this server's boards change, and another server's change can
    // reach them (its notice) before it reaches Redis (its committer's write), so rows read from Redis then
    // could be kept older than both until the next change.
    return PlayersJson(Rows(ctx, country, 1, ctx.settings.leaderboard.mainPageRows, true));
}

std::string MainPageJson(const std::string& salt, int endDate, const std::string& leaderboard,
                         const std::string& countryLeaderboard, int myTrophy, int serverTime) {
    // The keys and their order are GetMainPageResponseDTO's.
    std::string body;
    body.reserve(leaderboard.size() + countryLeaderboard.size() + 128);
    body += "{\"salt\":";
    // Dumped as JSON so that quotes and control characters in the salt are escaped; the two row
    // lists are JSON already and go in as they are.
    body += nlohmann::ordered_json(salt).dump();
    body += ",\"success\":true,\"endDate\":";
    body += std::to_string(endDate);
    body += ",\"leaderboard\":";
    body += leaderboard;
    body += ",\"countryLeaderboard\":";
    body += countryLeaderboard;
    body += ",\"myTrophy\":";
    body += std::to_string(myTrophy);
    body += ",\"serverTime\":";
    body += std::to_string(serverTime);
    body += '}';
    return body;
}

Season CurrentSeason(ServerContext& ctx) {
    const auto& s = ctx.settings.leaderboard;
    auto now = ctx.now();
    if (auto cached = ctx.season.Get(now)) return *cached;
    auto [start, end] = SeasonAround(s, now);
    Season season = ctx.leaderboardStore.OpenSeason(start, end);
    // With seasons of 100 from 0, one ending at 100 and now at 350, the calendar gives 300 to 400;
    // the start is pulled back to 100, so a single season of 100 to 400 fills the gap.
    while (season.endsAt <= now) {
        // Read before the close, whose callback writes changed trophies into these same boards.
        auto standings = ctx.boards.Range("", 1, s.archivedRows);
        auto [nextStart, nextEnd] = SeasonAround(s, std::max(now, season.endsAt));
        nextStart = season.endsAt;  // no gap, even after a long stop
        Leaderboards& boards = ctx.boards;
        if (ctx.leaderboardStore.CloseSeason(
                season.id, standings, s.seasonResetFloor, nextStart, nextEnd,
                [&boards](std::int64_t key, int trophy) { boards.SetTrophy(key, trophy); }))
            log::Info("season closed id={} players={}", season.id, standings.size());
        // Opened whether or not this caller did the closing, so the loop goes on with the store's
        // season and tests its end again.
        season = ctx.leaderboardStore.OpenSeason(nextStart, nextEnd);
    }
    ctx.season.Put(season);
    return season;
}

void RegisterLeaderboardApi(Router& router, ServerContext& ctx) {
    router.Add("/dune/get-main-page",
               [&ctx](const HttpRequest& http) {
                   return ctx.api.HandleText<GetMainPageRequestDTO>(
                       http, [&](const std::string& userId, const GetMainPageRequestDTO& request,
                                 const std::string& salt, std::string& body) {
                           auto caller = CallerOf(ctx, userId);
                           Season season = CurrentSeason(ctx);
                           std::string country =
                               BoardCountry(request.country.empty() ? caller.country : request.country);
                           // Read once, so both lists are asked for at the same version of the
                           // boards.
                           std::uint64_t version = ctx.boards.Version();
                           auto global = ctx.topRows.Get("", version);
                           // Null without a country, which the page shows as an empty list.
                           auto local = country.empty() ? nullptr : ctx.topRows.Get(country, version);
                           body = MainPageJson(salt, static_cast<int>(season.endsAt), *global, local ? *local : "[]",
                                               caller.trophy, static_cast<int>(ctx.now()));
                           return HttpStatus::Ok;
                       });
               },
               {.neverWaits = true});
    router.Add(
        "/dune/get-leaderboard",
        [&ctx](const HttpRequest& http) {
            return ctx.api.HandleText<GetLeaderboardRequestDTO>(http, [&](const std::string&,
                                                                          const GetLeaderboardRequestDTO& request,
                                                                          const std::string& salt, std::string& body) {
                // Places start at 1. A range that is too long is cut, not refused: 1 to 500 with a
                // limit of 100 rows answers 1 to 100.
                if (request.min < 1 || request.max < request.min) return HttpStatus::BadRequest;
                // In 64 bits: min + rows - 1 may pass INT_MAX; the page end never does.
                const int last = static_cast<int>(std::min<long long>(
                    request.max, static_cast<long long>(request.min) + ctx.settings.leaderboard.maxPageRows - 1));
                // Empty both for no country and for "unknown", so the request's own text is needed
                // to tell the global board from no board.
                std::string country = BoardCountry(request.country);
                // The "unknown" country has no board: an empty page.
                bool noBoard = !request.country.empty() && country.empty();
                body =
                    LeaderboardJson(salt, noBoard ? std::vector<PlayerDTO>{} : Rows(ctx, country, request.min, last));
                return HttpStatus::Ok;
            });
        },
        {.neverWaits = true});
}

}  // namespace zk::server
