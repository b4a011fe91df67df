#pragma once
// The weekly tournament: the running tournament's id (from every login answer), its end time, the
// standings of the player's group and the player's points. Joining, fetching and claiming go to the
// backend; the tournament tab of the leaderboard popup shows them.
//
// A component of the controller hub; its state lives as long as the hub. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/wire/wire.h"
#include "engine/core/component.h"

namespace zk {

class NetworkController;
class NotificationController;
class TimeController;
class UserController;

class TournamentController : public Component {
  public:
    // The controllers it talks to; the hub wires them. An unset one skips what needs it.
    struct Links {
        UserController* user = nullptr;
        std::function<void()> showLeaderboardPopup;  // PopupController::ShowLeaderboardPopup
        NetworkController* network = nullptr;
        TimeController* time = nullptr;
        NotificationController* notification = nullptr;
    };
    void Init(Links links) { _links = links; }

    // The tournament running now, as the last login answer gave it; empty when none runs.
    std::string ActiveTournamentId;
    // End of the active tournament, Unix seconds of server time; 0 until a join or get answer for it.
    int TournamentEndTimestamp = 0;
    // The player's crowns in the tournament (races add theirs), and the crowns of the row just above the
    // player (0 when the player leads or no standings were shown yet).
    int MyPoint = 0;
    int NextCompetitorPoint = 0;

    void SetActiveTournament(const std::string& id) { ActiveTournamentId = id; }
    // Opens the leaderboard popup when the active tournament is not the one the player last joined.
    void CheckActiveTournametJoined();
    void OpenTournamentPopup();

    // "join-tournament": a successful answer with an id becomes the last joined tournament, the active id,
    // the end time and the standings, and schedules the reminder. `onComplete` runs in every case.
    void JoinActiveTournament(const std::function<void()>& onComplete);
    // "get-tournament": a successful answer without an id forgets the last joined tournament; one with an
    // id replaces the standings (and the end time, for the active tournament). `onComplete` in every case.
    void GetTournament(const std::string& tournamentId, const std::string& groupId,
                       const std::function<void()>& onComplete);
    // "claim-tournament" for the last joined tournament: a success forgets it and adds the reward to the
    // gold. `onComplete(reward)` in every case, 0 after a failure.
    void ClaimTournament(const std::function<void(int reward)>& onComplete);

    // Seconds until the end in server time; negative after it.
    int GetTournamentRemainingTimestamp() const;
    std::string GetTournamentLeftPrettyTime() const;
    // Gold by final place (1-based): rules::TournamentReward.
    static int GetReward(int order);
    const std::vector<TournamentLeaderboardDTO>& GetTournamentLeaderboard() const { return _tournamentLeaderboardDTOs; }

  private:
    Links _links;
    std::vector<TournamentLeaderboardDTO> _tournamentLeaderboardDTOs;
};

}  // namespace zk
