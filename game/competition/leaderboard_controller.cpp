/*
 * Fetches the main page and further rank pages over the network and merges the answers into one
 * list for the world and one for the country. GetCurrentLeaderboard replaces both lists and sets
 * the clock offset that GetLeaderboardRemainingTime relies on; GetMoreLeaderboard only adds rows.
 * Answers arrive in callbacks, which compare the generation they captured with _generation before
 * touching a list.
 */
#include "game/competition/leaderboard_controller.h"

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void LeaderboardController::Init(Links links) {
    _links = std::move(links);
}

int LeaderboardController::GetUnixTimestamp() const {
    return _links.deviceUtc ? _links.deviceUtc() : TimeController::SystemUtcSeconds();
}

void LeaderboardController::GetCurrentLeaderboard(const std::string& customCountry) {
    if (!_links.network || !_links.user) return;
    Ref<LeaderboardController> self(this);
    const int generation = _generation;
    _links.network->GetMainPageRequest(
        [self, customCountry, generation](const GetMainPageResponseDTO& answer) {
            if (!self || generation != self->_generation) return;
            LeaderboardController& board = *self;
            if (!answer.success) {
                log::Warning("Main leaderboard request failed; trying again in {} s", board._requestWaitTime);
                // The wait is copied into the routine before it is doubled, so a first failure
                // waits 1 s and the next one 2 s.
                board.StartRoutine(board.RetryAfter(board._requestWaitTime, customCountry, generation));
                board._requestWaitTime *= 2;
                return;
            }
            board._requestWaitTime = 1;
            UserController& user = *board._links.user;
            user.SetUserTrophy(answer.myTrophy);
            board._endTimestamp = answer.endDate;
            // Device clock minus server clock: 1000 here against 900 there gives 100.
            board._serverTimeDelta = board.GetUnixTimestamp() - answer.serverTime;
            const MyPlayer me{user.GetUserId(), user.GetNickname(), user.GetCountryCode(), answer.myTrophy};
            board._globalLeaderboarDictionary.MergeMainPage(answer.leaderboard, me);
            board._localLeaderboarDictionary.MergeMainPage(answer.countryLeaderboard, me);
            board.CurrentLeaderboardAvailable = true;
        },
        customCountry);
}

// Takes the country by value because the coroutine resumes after the answer callback that started
// it has returned.
Routine LeaderboardController::RetryAfter(float seconds, std::string customCountry, int generation) {
    co_await WaitSeconds(seconds);
    if (generation == _generation) GetCurrentLeaderboard(customCountry);
}

void LeaderboardController::GetMoreGlobalLeaderboard(int first, int last) {
    GetMoreLeaderboard(true, first, last);
}

void LeaderboardController::GetMoreLocalLeaderboard(int first, int last) {
    GetMoreLeaderboard(false, first, last);
}

void LeaderboardController::GetMoreLeaderboard(bool global, int first, int last) {
    if (_gettingMoreItem || !_links.network || !_links.user) return;
    _gettingMoreItem = true;
    Ref<LeaderboardController> self(this);
    const int generation = _generation;
    _links.network->GetLeaderboardRequest(
        global, first, last, [self, global, generation](const GetLeaderboardResponseDTO& answer) {
            if (!self) return;
            // Released ahead of the checks below: a failed or stale answer would otherwise block
            // paging of both lists for good.
            self->_gettingMoreItem = false;
            if (!answer.success || generation != self->_generation) return;
            LeaderboardList& list = global ? self->_globalLeaderboarDictionary : self->_localLeaderboarDictionary;
            list.AddPage(answer.leaderboard, self->_links.user->GetUserId());
        });
}

int LeaderboardController::GetLeaderboardRemainingTime() const {
    // With an offset of 100, an end of 1500 and a device time of 1050 the result is 550, the same
    // as 1500 minus the server time 950.
    return _serverTimeDelta + _endTimestamp - GetUnixTimestamp();
}

void LeaderboardController::ClearLeaderboard() {
    CurrentLeaderboardAvailable = false;
    _globalLeaderboarDictionary.Clear();
    _localLeaderboarDictionary.Clear();
    ++_generation;
}

}  // namespace zk
