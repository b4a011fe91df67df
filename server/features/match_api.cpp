// find-opponent and match-complete.

#include <algorithm>
#include <random>
#include <set>

#include "common/rules.h"
#include "common/wire/match_dto.h"
#include "server/core/ghost_check.h"
#include "server/core/result_check.h"
#include "server/core/result_history.h"
#include "server/features/context.h"
#include "server/http/router.h"

namespace zk::server {

namespace {

constexpr int MAX_PARTICIPANTS = 8;

std::mt19937& Random() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

// The opponents come from the in-memory ghost pool (see GhostPool), which mirrors the store's ghosts.
HttpStatus FindOpponents(ServerContext& ctx, const std::string& userId, const FindOpponentRequestDTO& request,
                         std::vector<GhostText>& opponents) {
    if (request.participants < 2 || request.participants > MAX_PARTICIPANTS || request.level.id < 0 ||
        request.level.version < 0)
        return HttpStatus::BadRequest;
    auto caller = CallerOf(ctx, userId);
    const auto need = static_cast<std::size_t>(request.participants - 1);
    const auto& match = ctx.settings.match;
    auto chosen = ctx.ghosts.Opponents(request.level.id, request.level.version, caller.key, caller.trophy, need,
                                       match.initialBand, match.maxBand, Random());
    // The texts: cached, or read from the store. One the store no longer holds as chosen (replaced since)
    // is left out.
    for (auto& text : ctx.ghosts.Texts(chosen))
        if (text) opponents.push_back(std::move(text));
    if (opponents.size() < need) {
        log::Warning("find-opponent short of ghosts level={} version={} need={} found={}", request.level.id,
                     request.level.version, need, opponents.size());
        if (opponents.empty()) return HttpStatus::Unavailable;
        // Too few distinct runs for this level: repeat the ones there are rather than refuse the race.
        for (std::size_t i = 0; opponents.size() < need; ++i) opponents.push_back(opponents[i]);
    }
    // A race can start now; a forfeit of it will count even if it looks like the last one (see RaceStarts).
    ctx.raceStarts.Started(caller.key);
    return HttpStatus::Ok;
}

// Queues the upload for the database's writer; `finish` answers once it is committed.
void CompleteMatches(ServerContext& ctx, const std::string& userId, const MatchCompleteRequestDTO& request,
                     const SignedApi::Finish<MatchCompleteResponseDTO>& finish) {
    if (request.result.size() > MAX_RESULTS_PER_UPLOAD)
        return finish([](MatchCompleteResponseDTO&) { return HttpStatus::PayloadTooLarge; });
    // Only the player's key is needed here: the writer reads the totals itself.
    const std::int64_t key = CallerKey(ctx, userId);
    // One result the game cannot send refuses the whole upload, before anything is written.
    const ResultLimits resultLimits{ctx.settings.match.levelCount, ctx.settings.match.maxRaceSeconds * 100,
                                    &ctx.settings.config};
    for (const auto& result : request.result) {
        if (auto problem = ResultProblem(result, resultLimits); !problem.empty()) {
            log::Warning("match-complete refused user={}: {}", userId, problem);
            return finish([](MatchCompleteResponseDTO&) { return HttpStatus::BadRequest; });
        }
    }
    GhostLimits limits = GhostLimitsFor(ctx.settings.match.maxCarSpeed);
    auto batch = std::make_shared<std::vector<ResultToApply>>();
    batch->reserve(request.result.size());
    for (const auto& result : request.result) {
        ResultToApply item;
        item.digest = ResultDigest(result);
        item.result = result;
        if (!result.isCompleted)
            item.ghostVerdict = "not completed";
        else if (result.level.id < 1)
            item.ghostVerdict = "no level";
        else
            item.ghostVerdict = CheckGhost(result.record, result.time, result.carId, limits);
        // Plausible is not yet proven: re-simulated after the answer, the run becomes a ghost only if it passes.
        if (item.ghostVerdict == "ok" && ctx.runChecks != nullptr) item.ghostVerdict = GHOST_AWAITS_RESIMULATION;
        batch->push_back(std::move(item));
    }
    const auto& arenas = ctx.settings.config.arenaConfigs;
    auto effect = [&arenas](const MatchResultDTO& r, int before) {
        ResultEffect e;
        e.trophyAfter = rules::TrophyAfterPlace(r.order, before);
        if (r.isCompleted) {
            e.gold = rules::RaceGold(r.order, r.participants, e.trophyAfter, r.isVideoWatched, arenas);
            e.crowns = rules::CrownsForRace(r.order, r.participants);
        }
        return e;
    };
    Leaderboards& boards = ctx.boards;
    const std::size_t uploaded = batch->size();
    // The request's salt is taken in the upload's own transaction: a replay after a restart, or on another
    // server of the database, changes nothing.
    SaltClaim salt;
    if (ctx.api.takeStoredSalt && ctx.api.salts != nullptr) {
        salt.now = ctx.now();
        salt.key = SaltKey(request.jwt, request.salt);
        salt.expiresAt = salt.now + ctx.api.salts->Lifetime();
    }
    // The game sends its whole queue until an upload of it is answered, so every result of this upload may
    // come again in the next one, behind nothing but the rest of this queue: remembering fewer than it
    // carries would forget the oldest of them and apply them a second time.
    const int remembered = std::max(ctx.settings.match.rememberedResults, static_cast<int>(uploaded));
    RunChecks* checks = ctx.runChecks;
    ctx.matches.ApplyResults(
        key, std::move(batch), effect, remembered, ctx.now(), salt, ctx.raceStarts,
        [&boards, key](const PlayerTotals& t) { boards.SetTrophy(key, t.trophy); },
        [finish, userId, uploaded, checks](PlayerTotals totals, const std::exception_ptr& error) {
            if (checks != nullptr && !error) checks->Submit(std::move(totals.toCheck));
            finish([totals = std::move(totals), error, userId, uploaded](MatchCompleteResponseDTO& response) {
                if (error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const SaltTaken&) {
                        log::Warning("replayed request refused user={} path=/dune/match-complete (salt taken before)",
                                     userId);
                        return HttpStatus::Conflict;
                    }
                }
                log::Debug("match-complete user={} results={} applied={} trophy={}", userId, uploaded, totals.applied,
                           totals.trophy);
                response.success = true;
                response.trophy = totals.trophy;
                response.gold = totals.gold;
                response.crownLevel = totals.crownLevel;
                return HttpStatus::Ok;
            });
        });
}

}  // namespace

void RegisterMatchApi(Router& router, ServerContext& ctx) {
    router.Add("/dune/find-opponent",
               [&ctx](const HttpRequest& http) {
                   return ctx.api.HandleText<FindOpponentRequestDTO>(
                       http, [&](const std::string& userId, const FindOpponentRequestDTO& request,
                                 const std::string& salt, std::string& body) {
                           std::vector<GhostText> opponents;
                           auto status = FindOpponents(ctx, userId, request, opponents);
                           if (status == HttpStatus::Ok) body = OpponentsJson(salt, opponents);
                           return status;
                       });
               },
               {.neverWaits = true});
    // Answered when the writer has committed the upload: no thread waits for it, so unless the store does the
    // work on the caller's thread it runs on the I/O thread.
    router.AddDeferred("/dune/match-complete",
                       [&ctx](const HttpRequest& http, const Answer& answer) {
                           ctx.api.HandleLater<MatchCompleteRequestDTO, MatchCompleteResponseDTO>(
                               http, answer,
                               [&](const std::string& userId, const MatchCompleteRequestDTO& request,
                                   const SignedApi::Finish<MatchCompleteResponseDTO>& finish) {
                                   CompleteMatches(ctx, userId, request, finish);
                               });
                       },
                       {.neverWaits = !ctx.matches.ApplyResultsWaits()});
}

}  // namespace zk::server
