#pragma once
// What the feature handlers share: settings, the clock, the stores, the in-memory leaderboards, the token
// signer and the protocol edge. Owned by ServerApp; handlers hold a reference for the server's lifetime.

#include <cstdint>
#include <functional>

#include "server/core/result_history.h"
#include "server/geo/geo_lookup.h"
#include "server/mirror/ghost_pool.h"
#include "server/mirror/leaderboards.h"
#include "server/mirror/player_directory.h"
#include "server/mirror/run_checks.h"
#include "server/mirror/season_cache.h"
#include "server/mirror/top_rows_cache.h"
#include "server/protocol/jwt.h"
#include "server/protocol/signed_api.h"
#include "server/settings.h"
#include "server/storage/account_store.h"
#include "server/storage/economy_store.h"
#include "server/storage/leaderboard_store.h"
#include "server/storage/match_store.h"
#include "server/storage/misc_store.h"
#include "server/storage/redis/redis_client.h"
#include "server/storage/tournament_store.h"

namespace zk::server {

class Router;

struct ServerContext {
    const ServerSettings& settings;
    std::function<std::int64_t()> now;
    AccountStore& accounts;
    EconomyStore& economy;
    MatchStore& matches;
    LeaderboardStore& leaderboardStore;
    TournamentStore& tournaments;
    SupportStore& support;
    Leaderboards& boards;
    GeoLookup& geo;
    const JwtSigner& jwt;
    SignedApi api;
    TopRowsCache& topRows;
    RaceStarts& raceStarts;
    // In-memory mirrors for the read endpoints (see each header): who the players are, the ghosts to hand
    // out (fed by `matches`), the open season.
    PlayerDirectory& directory;
    GhostPool& ghosts;
    SeasonCache& season;
    // The Redis the servers of one database share (rate limits), or none (setting `redis` empty).
    RedisClient* redis = nullptr;
    // Re-simulates plausible uploaded runs before they become ghosts; null when re-simulation is off.
    RunChecks* runChecks = nullptr;
};

// The caller's account, looked up here for every handler: a token whose account does not exist is
// refused (a Refusal with Unauthorized, answered by SignedApi). Each form reads no more than it needs.
// The whole account, from the store.
Account CallerAccount(ServerContext& context, const std::string& userId);
// What the read endpoints need of the caller, from memory (the directory and the boards), or from the
// store for a player the directory does not hold.
struct Caller {
    std::int64_t key = 0;
    int trophy = 0;
    std::string country;  // as stored ("unknown" included)
};
Caller CallerOf(ServerContext& context, const std::string& userId);
// Only the caller's key: from the directory, which holds every player, or from the store.
std::int64_t CallerKey(ServerContext& context, const std::string& userId);

void RegisterAccountApi(Router& router, ServerContext& context);
void RegisterMatchApi(Router& router, ServerContext& context);
void RegisterLeaderboardApi(Router& router, ServerContext& context);
void RegisterEconomyApi(Router& router, ServerContext& context);
void RegisterTournamentApi(Router& router, ServerContext& context);
void RegisterSocialApi(Router& router, ServerContext& context);
void RegisterSupportApi(Router& router, ServerContext& context);

// The tournament running now, made first when automatic tournaments are on and none runs (one per week,
// Monday 00:00 UTC to the next Monday). Shared by login, join and the admin command.
std::optional<Tournament> EnsureRunningTournament(ServerContext& context);
// The season open now; closes every season that has ended first (see LeaderboardStore::CloseSeason).
Season CurrentSeason(ServerContext& context);
// Closes the seasons that have ended and makes the weekly tournament when it is due. The server runs it
// at start and every second; requests still do the same on their own, so a late timer changes nothing.
void RollOver(ServerContext& context);
// The JSON array of a board's top rows on the main page ("" for the global board).
std::string TopRowsJson(ServerContext& context, const std::string& country);
// The main page's answer text, GetMainPageResponseDTO's JSON, from the boards' ready JSON arrays.
std::string MainPageJson(const std::string& salt, int endDate, const std::string& leaderboard,
                         const std::string& countryLeaderboard, int myTrophy, int serverTime);

}  // namespace zk::server
