#pragma once
// Owner of the player record: loads it once, offers getters and setters through which every other part of
// the game reads and changes the profile, saves every change at once (some also flush the store), and runs
// the account lifecycle: register, login, nickname, country, switching to a social-network account.
//
// The record lives in the key-value store as JSON under "current_user" with its digest under
// "current_user_hash"; the password and session token live in the credential store and are written empty in
// the stored text. Every network step is retried until it succeeds, waiting 1, 2, 4, 8 … seconds of game
// time; one wait is shared by all the retry loops, and any success resets it to 1.
//
// A component of the controller hub (its routines run the retry waits). Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/build_settings.h"
#include "common/wire/wire.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/net/player_identity.h"
#include "game/profile/user.h"

namespace zk {

class CredentialStore;
class KeyValueStore;
class NetworkController;
class TimeController;

class UserController : public Component, public PlayerIdentity {
  public:
    static constexpr const char* CURRENT_USER_KEY = "current_user";
    static constexpr const char* PASSWORD_CREDENTIAL = "password";
    static constexpr const char* TOKEN_CREDENTIAL = "token";

    // The controllers of other subsystems the account lifecycle talks to; the hub wires them. Unset hooks are
    // skipped, so a tool or test can run the lifecycle with only the network.
    struct Links {
        NetworkController* network = nullptr;
        TimeController* time = nullptr;
        // Country-flag table: whether a lower-case country code has a flag.
        std::function<bool(std::string_view code)> hasCountry;
        // Configuration: the login answer's arena and car tables, and the lowest accepted client version.
        std::function<void(const GameConfigDTO&)> setConfigDictionary;
        std::function<void(int minVersion)> checkUpdateVersion;
        // Gift timers and crown level from the login answer.
        std::function<void(int nextFreeGiftTime, int nextCrownGiftTime, int crownLevel)> setGiftState;
        std::function<void(const std::string& tournamentId)> setActiveTournamentId;
        // Advertising ratios (AndroidAdmobRatio, IOSAdmobRation).
        std::function<void(float androidRatio, float iosRatio)> setAdmobRatios;
    };

    // `store` and `credentials` must outlive the controller.
    UserController(KeyValueStore& store, CredentialStore& credentials, BuildSettings settings);

    // ---- Load and save ----
    // Loads the record (once, from InitUser). A missing, tampered, undecipherable or unreadable record gives a
    // new default record.
    void GetUserFromLocalData();
    // Writes the record and its digest; with `forceSave` also flushes the store to persistent storage.
    void SaveCurrentUser(bool forceSave);

    // The player's own social-network picture (PNG bytes), kept in memory for the run; empty until the social
    // popup has fetched it, and again after a social sign-out.
    std::string ProfilePicture;

    // ---- Account lifecycle ----
    // Loads the record and brings the player to a logged-in state; `callback(true)` when done (never false:
    // failures are retried without end).
    void InitUser(Links links, std::function<void(bool)> callback);
    void Register(std::function<void(bool)> callback);
    void Login(std::function<void(bool)> callback);
    // `nickname` is already validated by the nickname entry.
    void SetNickname(const std::string& nickname);
    void FindCountryCode();
    void SetCountryCode(const std::string& countryCode);
    // Replaces the record by one for another account (after a social-network connect) and flushes it; the
    // caller then restarts the game.
    void ResetUserForFacebookLogin(const std::string& userId, const std::string& password);
    // Waits `delay` seconds of game time, then calls `onComplete` (unless the controller is gone by then).
    void Delay(float delay, std::function<void()> onComplete);

    // ---- Queries ----
    std::string GetUserId() const override { return _user.UserId; }
    std::string GetUserToken() const override { return _user.Token; }
    std::string GetUserPassword() const override { return _user.Password; }
    bool GetIsPasswordNew() const override { return _user.IsPasswordNew; }
    bool IsUserInGame() const override { return _user.InGame; }
    // `Country` in lower case; else the country of a look-up in progress; else "unknown".
    std::string GetCountryCode() const override;
    // While a nickname change is in flight, the nickname being set.
    std::string GetNickname() const;
    int GetUserTrophy() const { return _user.Trophy; }
    int GetUserMaxReachedTrophy() const { return _user.MaxReachedTrophy; }
    int GetGold() const { return _user.Gold; }
    int GetUserWinSequenceCount() const { return _user.WinSequence; }
    int GetSessionCount() const { return _user.SessionCount; }
    int GetRegisterTimestamp() const { return _user.RegisterTimestamp; }
    int GetSelectedCarId() const { return _user.SelectedCarId; }
    // The record's own lists: change them, then pass them back to the setter so the change is saved.
    std::vector<int>& GetCarInventory() { return _user.CarInventory; }
    std::vector<PurchaseRequestDTO>& GetWaitingPurchaseRequestList() { return _user.WaitingPurchaseRequestList; }
    int GetDailyReceivedGold() const { return _user.DailyReceivedGold; }
    bool GetIsFbLoggedIn() const { return _user.IsFbLoggedIn; }
    bool GetIsGdprAccepted() const { return _user.IsGdprAccepted; }
    int GetVidoraAdsAbStatus() const { return _user.VidoraAdsAbStatus; }
    const std::string& GetLastPlayedLevel() const { return _user.LastPlayedLevel; }
    const std::string& GetLastJoinedTournamentId() const { return _user.LastJoinedTournamentId; }
    const std::string& GetLastJoinedTournamentGroupId() const { return _user.LastJoinedTournamentGroupId; }
    bool IsAdsRemoved() const { return _user.IsAdsRemoved; }
    bool IsUserRegistered() const { return !_user.UserId.empty(); }
    bool IsUserSetCountry() const { return !_user.Country.empty() && _user.Country != "unknown"; }
    const User& CurrentUser() const { return _user; }

    // ---- Changes (each saves, flushes or neither, as noted) ----
    void SetUserTrophy(int trophy);                       // saved
    void SetUserMaxReachedTrophy(int maxReachedTrophy);   // saved
    void SetGold(int gold);                               // saved, then OnGoldUpdated (even when unchanged)
    void SetUserInGame(bool inGame);                      // saved
    void IncreaseSessionCount();                          // flushed
    void IncreaseUserWinSequence();                       // not saved
    void ResetUserWinSequence();                          // not saved
    void SetSelectedCarId(int id);                        // saved, then OnSelectedCarUpdated
    void SetCarInventory(std::vector<int> carInventory);  // saved, then OnCarInventoryUpdated
    void SetWaitingPurchaseRequestList(std::vector<PurchaseRequestDTO> purchaseRequests);  // flushed
    void SetAdsRemoved(bool removed);                                                      // flushed
    void SetIsFbLoggedIn(bool isLoggedIn);                                                 // flushed
    void SetIsGdprAccepted();                        // flushed; only ever sets the flag
    void SetDailyReceivedGold(int gold);             // saved
    void SetVidoraAdsAbStatus(int status);           // saved
    void SetLastPlayedLevel(const LevelDTO& level);  // not saved
    void SetLastJoinedTournamentId(const std::string& tournamentId, const std::string& groupId);  // flushed

    // Per-run state, never stored.
    bool IsNicknameRequestedCurrentSession = false;
    bool IsRateUsRequestedCurrentSession = false;
    int PlayedGameInSession = 0;
    bool IsUserLoggedIn = false;

    Event<> OnLoginSuccess;
    Event<> OnGoldUpdated;
    Event<> OnSelectedCarUpdated;
    Event<> OnCarInventoryUpdated;

    // The shared retry wait in seconds (1 at start, doubled after each failure).
    float RequestWaitTime() const { return _requestWaitTime; }

  private:
    void Retry(std::function<void()> operation);
    void ResetWait() { _requestWaitTime = 1; }
    void ApplyLogin(const LoginResponseDTO& answer);
    Routine DelayRoutine(float delay, std::function<void()> onComplete);

    KeyValueStore& _store;
    CredentialStore& _credentials;
    BuildSettings _settings;
    Links _links;
    User _user;
    bool _isSetNicknameProcessing = false;
    std::string _processingNickname;
    std::string _processingCountry;
    float _requestWaitTime = 1;
};

}  // namespace zk
