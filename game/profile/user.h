#pragma once
// The one player record of the device, stored as JSON under "current_user" with its digest beside it.
// The field order is the stored key order; later versions must keep reading it.

#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/economy_dto.h"

namespace zk {

struct User {
    std::string UserId;    // empty: not registered
    std::string Password;  // kept in the credential store; written empty in the stored text
    std::string NickName;
    std::string Token;  // session token of the last login; kept like Password
    int Trophy = 0;
    int MaxReachedTrophy = 0;
    int Gold = 0;
    bool InGame = false;  // from the start of a race until its result is recorded
    int WinSequence = 0;
    int RegisterTimestamp = 0;  // server time of the first login
    std::string Country;
    std::string LastPlayedLevel;  // decimal id
    int SessionCount = 0;
    bool IsAdsRemoved = false;
    int Speed = 1;
    int Acceleration = 1;
    int BoostStorage = 1;
    int BoostForce = 1;
    bool IsPasswordNew = false;  // the id came from a social-network connect
    bool IsFbLoggedIn = false;
    int SelectedCarId = 0;
    bool IsGdprAccepted = false;
    std::vector<int> CarInventory;
    std::vector<PurchaseRequestDTO> WaitingPurchaseRequestList;  // raw receipts, itemType "gold"
    int DailyGoldLimitTimestamp = 0;
    int DailyReceivedGold = 0;
    std::string LastJoinedTournamentId;
    std::string LastJoinedTournamentGroupId;
    int VidoraAdsAbStatus = 0;
};
ZK_RECORD(User, UserId, Password, NickName, Token, Trophy, MaxReachedTrophy, Gold, InGame, WinSequence,
          RegisterTimestamp, Country, LastPlayedLevel, SessionCount, IsAdsRemoved, Speed, Acceleration, BoostStorage,
          BoostForce, IsPasswordNew, IsFbLoggedIn, SelectedCarId, IsGdprAccepted, CarInventory,
          WaitingPurchaseRequestList, DailyGoldLimitTimestamp, DailyReceivedGold, LastJoinedTournamentId,
          LastJoinedTournamentGroupId, VidoraAdsAbStatus)

}  // namespace zk
