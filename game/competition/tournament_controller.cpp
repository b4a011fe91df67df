/*
 * Turns backend answers into the tournament state that screens read: the standings, end time and
 * active id here, the last joined ids in the user controller. A join fills all of these, a later
 * fetch refreshes the standings, and a claim clears the joined ids and pays the gold. A failed
 * answer changes none of it, yet a given completion callback still runs, so a waiting caller can
 * go on.
 */
#include "game/competition/tournament_controller.h"

#include "common/rules.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/config/notification_controller.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void TournamentController::CheckActiveTournametJoined() {
    if (!_links.user) return;
    // The ids are compared as plain strings, so an empty active id against a remembered older one
    // also opens the popup, while two empty ids do not.
    if (ActiveTournamentId != _links.user->GetLastJoinedTournamentId()) OpenTournamentPopup();
}

void TournamentController::OpenTournamentPopup() {
    if (_links.showLeaderboardPopup) _links.showLeaderboardPopup();
}

void TournamentController::JoinActiveTournament(const std::function<void()>& onComplete) {
    if (!_links.network) {
        // Without a network the completion runs inside this very call, so the caller must have its
        // own state ready before calling.
        if (onComplete) onComplete();
        return;
    }
    Ref<TournamentController> self(this);
    _links.network->JoinTournamentRequest([self, onComplete](const JoinTournamentResponseDTO& answer) {
        // A success without an id counts as no join: the earlier state stays, and the caller
        // learns the outcome only by reading that state.
        if (self && answer.success && !answer.tournamentId.empty()) {
            if (self->_links.user) self->_links.user->SetLastJoinedTournamentId(answer.tournamentId, answer.groupId);
            self->ActiveTournamentId = answer.tournamentId;
            self->TournamentEndTimestamp = answer.endDate;
            self->_tournamentLeaderboardDTOs = answer.leaderboard;
            // Comes last because the reminder's delay is worked out from the end time stored just
            // above; earlier it would use the previous one.
            if (self->_links.notification) self->_links.notification->SetTournamentNotification();
        }
        if (onComplete) onComplete();
    });
}

void TournamentController::GetTournament(const std::string& tournamentId, const std::string& groupId,
                                         const std::function<void()>& onComplete) {
    if (!_links.network) {
        if (onComplete) onComplete();
        return;
    }
    Ref<TournamentController> self(this);
    _links.network->GetTournamentRequest(tournamentId, groupId,
                                         [self, onComplete](const JoinTournamentResponseDTO& answer) {
                                             if (self && answer.success) {
                                                 // Only the remembered ids are cleared here; the old
                                                 // standings stay in place, so a caller should look
                                                 // at the ids, not at the list.
                                                 if (answer.tournamentId.empty()) {
                                                     if (self->_links.user)
                                                         self->_links.user->SetLastJoinedTournamentId("", "");
                                                 } else {
                                                     self->_tournamentLeaderboardDTOs = answer.leaderboard;
                                                     // The fetched tournament may be an older one: if the
                                                     // player last joined A while B is running, the
                                                     // standings become A's but the countdown must keep
                                                     // B's end.
                                                     if (answer.tournamentId == self->ActiveTournamentId)
                                                         self->TournamentEndTimestamp = answer.endDate;
                                                 }
                                             }
                                             if (onComplete) onComplete();
                                         });
}

void TournamentController::ClaimTournament(const std::function<void(int)>& onComplete) {
    if (!_links.network || !_links.user) {
        // A reward of 0 therefore does not tell the caller whether the claim failed or the place
        // earned nothing.
        if (onComplete) onComplete(0);
        return;
    }
    Ref<TournamentController> self(this);
    _links.network->ClaimTournamentRequest(_links.user->GetLastJoinedTournamentId(),
                                           _links.user->GetLastJoinedTournamentGroupId(),
                                           [self, onComplete](const ClaimTournamentResponseDTO& answer) {
                                               int reward = 0;
                                               if (self && answer.success) {
                                                   // The amount paid is the server's, not GetReward's.
                                                   // Ids and gold change only on success, so after a
                                                   // failure the same claim can be sent again.
                                                   reward = answer.rewardGold;
                                                   UserController& user = *self->_links.user;
                                                   user.SetLastJoinedTournamentId("", "");
                                                   user.SetGold(user.GetGold() + reward);
                                               }
                                               if (onComplete) onComplete(reward);
                                           });
}

int TournamentController::GetTournamentRemainingTimestamp() const {
    // Without the time controller the device clock is used, and an error in it shifts the result.
    // With an end of 1000, a clock at 940 gives 60 and one at 1010 gives -10.
    const int now = _links.time ? _links.time->GetServerUTCTimestamp() : TimeController::SystemUtcSeconds();
    return TournamentEndTimestamp - now;
}

std::string TournamentController::GetTournamentLeftPrettyTime() const {
    return TimeController::GetPrettyTimeText(GetTournamentRemainingTimestamp(), true) + " Left";
}

int TournamentController::GetReward(int order) {
    return rules::TournamentReward(order);
}

}  // namespace zk
