// join-tournament, get-tournament, claim-tournament, and the weekly tournament.

#include <ctime>

#include "common/wire/tournament_dto.h"
#include "server/features/context.h"
#include "server/http/router.h"

namespace zk::server {

namespace {

constexpr std::int64_t WEEK = 7 * 24 * 3600;
// The Unix epoch fell on a Thursday, so weeks counted from zero would turn over on Thursdays;
// counting from this offset makes them turn over on Monday at 00:00 UTC.
constexpr std::int64_t FIRST_MONDAY = 4 * 24 * 3600;  // 1970-01-05 00:00 UTC

// Derives the id from the UTC date of the start alone, so every request within one week arrives at
// the same id: a start of 950400 gives "T19700112". Two tournaments starting on the same UTC day
// would share an id.
std::string TournamentIdFor(std::int64_t start) {
    std::time_t t = static_cast<std::time_t>(start);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &utc);
    return std::string("T") + text;
}

// Appends to the leaderboard without clearing it, so it expects a fresh response. The end time is
// narrowed to int, which holds Unix seconds only up to January 2038.
void FillStandings(ServerContext& ctx, const Tournament& t, const std::string& group, JoinTournamentResponseDTO& r) {
    r.tournamentId = t.id;
    r.groupId = group;
    r.endDate = static_cast<int>(t.endsAt);
    for (auto& m : ctx.tournaments.Standings(t.id, group))
        r.leaderboard.push_back(TournamentLeaderboardDTO{t.id, group, m.userId, m.nickname, m.country, m.crowns});
}

}  // namespace

// Creates the weekly tournament on demand, when a request finds none running. Gives none when
// automatic tournaments are off or this week's has already ended.
std::optional<Tournament> EnsureRunningTournament(ServerContext& ctx) {
    auto now = ctx.now();
    if (auto running = ctx.tournaments.Running(now)) return running;
    if (!ctx.settings.tournament.automatic) return std::nullopt;
    // Integer division drops the part of the week already gone. With now = 1000000: (1000000 -
    // 345600) / 604800 = 1, so start = 345600 + 604800 = 950400, Monday 1970-01-12.
    std::int64_t start = FIRST_MONDAY + ((now - FIRST_MONDAY) / WEEK) * WEEK;
    Tournament t{TournamentIdFor(start), start, start + ctx.settings.tournament.lengthSeconds};
    if (t.endsAt <= now) return std::nullopt;  // a length shorter than a week leaves gaps between tournaments
    if (ctx.tournaments.Create(t)) log::Info("tournament created id={} ends={}", t.id, t.endsAt);
    // Asks the store again instead of returning t, so the caller gets what is stored even when
    // Create reported false.
    return ctx.tournaments.Running(now);
}

void RegisterTournamentApi(Router& router, ServerContext& ctx) {
    router.Add("/dune/join-tournament", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<TokenDTO, JoinTournamentResponseDTO>(
            http, [&](const std::string& userId, const TokenDTO&, JoinTournamentResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                // Set before the lookup, so having no tournament is still a successful answer.
                response.success = true;
                auto tournament = EnsureRunningTournament(ctx);
                if (!tournament) return HttpStatus::Ok;  // no tournament runs: empty id
                auto group = ctx.tournaments.Join(tournament->id, key, ctx.settings.tournament.groupSize, ctx.now());
                FillStandings(ctx, *tournament, group, response);
                return HttpStatus::Ok;
            });
    });
    // Only reads: unlike join-tournament it neither creates a tournament nor puts the caller in a
    // group. An unknown id, or a caller without a group, gets success with no standings.
    router.Add("/dune/get-tournament", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<GetTournamentRequestDTO, JoinTournamentResponseDTO>(
            http, [&](const std::string& userId, const GetTournamentRequestDTO& request,
                      JoinTournamentResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                response.success = true;
                auto tournament = ctx.tournaments.Find(request.tournamentId);
                if (!tournament) return HttpStatus::Ok;
                // Standings only of the group the caller is in, whatever group the request names.
                auto group = ctx.tournaments.GroupOf(tournament->id, key);
                if (!group) return HttpStatus::Ok;
                FillStandings(ctx, *tournament, *group, response);
                return HttpStatus::Ok;
            });
    });
    router.Add("/dune/claim-tournament", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<GetTournamentRequestDTO, ClaimTournamentResponseDTO>(
            http, [&](const std::string& userId, const GetTournamentRequestDTO& request,
                      ClaimTournamentResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                auto outcome = ctx.tournaments.Claim(request.tournamentId, key, ctx.now());
                // Leaves before success is set, so a claim made too early is told apart by its
                // status code.
                if (outcome.status == ClaimOutcome::Status::NotEnded) return HttpStatus::Conflict;
                if (outcome.status == ClaimOutcome::Status::Paid)
                    log::Info("tournament claim user={} tournament={} place={} reward={}", userId, request.tournamentId,
                              outcome.place, outcome.reward);
                response.success = true;
                // Every outcome except NotEnded reaches this point as a success, but gold is
                // reported only for Paid; the others get 0, with the place still filled in.
                response.rewardGold = outcome.status == ClaimOutcome::Status::Paid ? outcome.reward : 0;
                response.order = outcome.place;
                return HttpStatus::Ok;
            });
    });
}

}  // namespace zk::server
