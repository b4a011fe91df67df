/*
 * Loads the player record, brings it in line with the server and writes it back to local storage.
 * InitUser is the entry: a registered user goes straight to Login, any other through Register
 * first, and the login answer is then spread to other controllers through the links. Failed
 * requests are repeated after a shared wait that doubles each time and is reset by a success.
 * Password and token go to the credential store, the other fields to a JSON record with a digest.
 * Answers arrive through callbacks, so each one checks that the controller still exists before
 * touching it.
 */
#include "game/profile/user_controller.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/stored_record.h"

namespace zk {
namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A wait beyond this is no longer a retry schedule but an overflow of the engine's nanosecond clock.
constexpr float LONGEST_WAIT_SECONDS = 1.0e9F;

}  // namespace

UserController::UserController(KeyValueStore& store, CredentialStore& credentials, BuildSettings settings)
    : _store(store), _credentials(credentials), _settings(std::move(settings)) {}

// ---- Load and save ---------------------------------------------------------------------------------------

void UserController::GetUserFromLocalData() {
    // Filled apart from _user, so a parse that fails halfway cannot leave a mixed record behind.
    User loaded;
    std::string text;
    auto state = ReadStoredRecordText(_store, CURRENT_USER_KEY, _settings, text);
    if (state == StoredRecordState::Missing) {
        log::Info("There is no user in local data.");
        _user = User{};
        return;
    }
    log::Info("Getting CurrentUser from local data.");
    std::string error;
    // A discarded record skips the parse and leaves the error empty, so the warning below appears
    // only for a parse failure; ReadStoredRecordText has already logged why it discarded a record.
    if (state == StoredRecordState::Discarded || !FromJson(text, loaded, &error)) {
        if (!error.empty()) log::Warning("The stored user cannot be read ({}); starting a new one", error);
        _user = User{};
        return;
    }
    // A record of an earlier version may still hold its secrets in the text: they win, and move to the
    // credential store with the next save. Otherwise the credential store has them.
    if (loaded.Password.empty()) loaded.Password = _credentials.Get(PASSWORD_CREDENTIAL).value_or("");
    if (loaded.Token.empty()) loaded.Token = _credentials.Get(TOKEN_CREDENTIAL).value_or("");
    _user = std::move(loaded);
}

void UserController::SaveCurrentUser(bool forceSave) {
    log::Info("CurrentUser save started. Force Save: {}", forceSave ? "True" : "False");
    // The secrets go to the credential store before the text without them replaces the old one. In
    // the other order, a stop in between could lose secrets that only an earlier version's text
    // held.
    _credentials.Set(PASSWORD_CREDENTIAL, _user.Password);
    _credentials.Set(TOKEN_CREDENTIAL, _user.Token);
    // Only this copy is blanked; _user keeps its password and token for use in memory.
    User stored = _user;
    stored.Password.clear();
    stored.Token.clear();
    WriteStoredRecordText(_store, CURRENT_USER_KEY, _settings, ToJson(stored));
    if (forceSave) _store.Flush();
    log::Info("CurrentUser save finished.");
}

// ---- Queries ---------------------------------------------------------------------------------------------

std::string UserController::GetCountryCode() const {
    // The record's country comes first, then the early look-up made by InitUser, then "unknown". A
    // stored "DE" is returned as "de".
    if (!_user.Country.empty()) return Lower(_user.Country);
    // The look-up's answer arrives in any letter case; everything that sends a country sends lower case.
    if (!_processingCountry.empty()) return Lower(_processingCountry);
    return "unknown";
}

std::string UserController::GetNickname() const {
    // While a nickname request is pending, callers already see the requested name, even through
    // its retries.
    return _isSetNicknameProcessing ? _processingNickname : _user.NickName;
}

// ---- Changes ---------------------------------------------------------------------------------------------

void UserController::SetUserTrophy(int trophy) {
    // The highest trophy count is not raised here; it changes through its own setter or at login.
    _user.Trophy = trophy;
    SaveCurrentUser(false);
}

void UserController::SetUserMaxReachedTrophy(int maxReachedTrophy) {
    _user.MaxReachedTrophy = maxReachedTrophy;
    SaveCurrentUser(false);
}

void UserController::SetGold(int gold) {
    _user.Gold = gold;
    // Saved before the event is raised, so listeners run when the new amount has already been
    // handed to the store. The car setters keep the same order.
    SaveCurrentUser(false);
    OnGoldUpdated.Invoke();
}

void UserController::SetUserInGame(bool inGame) {
    _user.InGame = inGame;
    SaveCurrentUser(false);
}

void UserController::IncreaseSessionCount() {
    ++_user.SessionCount;
    SaveCurrentUser(true);
}

void UserController::IncreaseUserWinSequence() {
    // Changed in memory only. The new value reaches the store with the next save of any field,
    // since SaveCurrentUser writes the whole record.
    ++_user.WinSequence;
}

void UserController::ResetUserWinSequence() {
    _user.WinSequence = 0;
}

void UserController::SetSelectedCarId(int id) {
    _user.SelectedCarId = id;
    SaveCurrentUser(false);
    OnSelectedCarUpdated.Invoke();
}

void UserController::SetCarInventory(std::vector<int> carInventory) {
    _user.CarInventory = std::move(carInventory);
    SaveCurrentUser(false);
    OnCarInventoryUpdated.Invoke();
}

void UserController::SetWaitingPurchaseRequestList(std::vector<PurchaseRequestDTO> purchaseRequests) {
    // The list replaces the previous one entirely, so the caller must pass the receipts still
    // waiting as well as new ones. The save is flushed at once.
    _user.WaitingPurchaseRequestList = std::move(purchaseRequests);
    SaveCurrentUser(true);
}

void UserController::SetAdsRemoved(bool removed) {
    _user.IsAdsRemoved = removed;
    SaveCurrentUser(true);
}

void UserController::SetIsFbLoggedIn(bool isLoggedIn) {
    _user.IsFbLoggedIn = isLoggedIn;
    SaveCurrentUser(true);
}

void UserController::SetIsGdprAccepted() {
    _user.IsGdprAccepted = true;
    SaveCurrentUser(true);
}

void UserController::SetDailyReceivedGold(int gold) {
    _user.DailyReceivedGold = gold;
    SaveCurrentUser(false);
}

void UserController::SetVidoraAdsAbStatus(int status) {
    _user.VidoraAdsAbStatus = status;
    SaveCurrentUser(false);
}

void UserController::SetLastPlayedLevel(const LevelDTO& level) {
    // Kept in memory until another change saves the record; level id 12 is held as the text "12".
    _user.LastPlayedLevel = std::to_string(level.id);
}

void UserController::SetLastJoinedTournamentId(const std::string& tournamentId, const std::string& groupId) {
    // Tournament and group are set before one shared save, so the stored pair belongs together.
    _user.LastJoinedTournamentId = tournamentId;
    _user.LastJoinedTournamentGroupId = groupId;
    SaveCurrentUser(true);
}

// ---- Account lifecycle -----------------------------------------------------------------------------------

Routine UserController::DelayRoutine(float delay, std::function<void()> onComplete) {
    // The function is a by-value parameter, so the coroutine frame keeps it alive across the wait;
    // a reference could dangle by the time it is called.
    co_await WaitSeconds(delay);
    onComplete();
}

void UserController::Delay(float delay, std::function<void()> onComplete) {
    StartRoutine(DelayRoutine(std::min(delay, LONGEST_WAIT_SECONDS), std::move(onComplete)));
}

// One wait is shared by the register, login, nickname and country requests. If it stands at 4 and
// a login fails, the login is repeated after 4 s; a nickname request failing next waits 8 s,
// unless a success has reset the wait in between.
void UserController::Retry(std::function<void()> operation) {
    // A warning, so the line reaches the log file at once: a start-up stuck on an unreachable backend shows
    // its growing waits there.
    log::Warning("Account request failed; trying again in {} s", std::min(_requestWaitTime, LONGEST_WAIT_SECONDS));
    Delay(_requestWaitTime, std::move(operation));
    _requestWaitTime *= 2;
}

void UserController::InitUser(Links links, std::function<void(bool)> callback) {
    // The links must be in place before anything below, because the requests and ApplyLogin work
    // through them.
    _links = std::move(links);
    GetUserFromLocalData();
    if (IsUserRegistered()) {
        Login(std::move(callback));
        return;
    }
    if (_links.network) {
        Ref<UserController> self(this);
        // Runs beside the registration and is not retried. Its answer only fills
        // _processingCountry, which GetCountryCode uses while the record has no country.
        _links.network->FindCountryCode([self](const FindCountryResponseDTO& answer) {
            if (self) self->_processingCountry = answer.countryCode;
        });
    }
    Register(std::move(callback));
}

void UserController::Register(std::function<void(bool)> callback) {
    // Without a network link nothing is sent, no retry is scheduled and the callback is not
    // called.
    if (!_links.network) return;
    Ref<UserController> self(this);
    _links.network->RegisterRequest([self, callback](const RegisterResponseDTO& answer) {
        if (!self) return;
        if (!answer.success) {
            // The controller is checked again inside the retry, because it may have gone away
            // during the wait.
            self->Retry([self, callback] {
                if (self) self->Register(callback);
            });
            return;
        }
        self->ResetWait();
        self->_user.UserId = answer.id;
        self->_user.Password = answer.password;
        self->_user.Country = answer.country;
        // Flushed before the login starts: the id and password come from this answer, and without
        // a stored id the next start would register another account.
        self->SaveCurrentUser(true);
        self->Login(callback);
    });
}

void UserController::Login(std::function<void(bool)> callback) {
    if (!_links.network) return;
    Ref<UserController> self(this);
    _links.network->LoginRequest([self, callback](const LoginResponseDTO& answer) {
        if (!self) return;
        if (!answer.success) {
            self->Retry([self, callback] {
                if (self) self->Login(callback);
            });
            return;
        }
        // Applied before the country check, which must look at the country this answer brought.
        self->ApplyLogin(answer);
        if (!self->IsUserSetCountry()) self->FindCountryCode();
        // Set before the callback and the event, so both find the user logged in. The callback
        // gets true or is not called yet, since a failure leads to a retry instead of a false.
        self->IsUserLoggedIn = true;
        if (callback) callback(true);
        // The callback may have destroyed the controller, hence the second check before raising
        // the event.
        if (self) self->OnLoginSuccess.Invoke();
    });
}

// Copies the answer into the record, hands the shared parts to the other controllers, fills values
// still at zero, and then saves once for all of it. The version check comes last, after the save.
// Each link is optional and is skipped when unset.
void UserController::ApplyLogin(const LoginResponseDTO& answer) {
    log::Info("LoginSuccess");
    ResetWait();
    // Direct field writes: the login answer raises no gold or car events.
    _user.Token = answer.jwt;
    _user.NickName = answer.nickname;
    _user.Gold = answer.gold;
    _user.Speed = answer.speed;
    _user.Acceleration = answer.acceleration;
    _user.BoostStorage = answer.boostStorage;
    _user.BoostForce = answer.boostForce;
    _user.Trophy = answer.trophy;
    _user.Country = answer.country;
    _user.MaxReachedTrophy = answer.maxReachedTrophy;
    _user.CarInventory = answer.carInventory;
    if (_links.setConfigDictionary) _links.setConfigDictionary(answer.config);
    if (_links.setGiftState) _links.setGiftState(answer.nextFreeGiftTime, answer.nextCrownGiftTime, answer.crownLevel);
    if (_links.time) _links.time->SetServerTimestamp(answer.currentTime);
    if (_links.setActiveTournamentId) _links.setActiveTournamentId(answer.tournamentId);
    if (_links.setAdmobRatios) _links.setAdmobRatios(answer.androidAdmobRate, answer.iOSAdmobRate);
    // Zero means not set yet, so the first login fixes the time and later logins leave it alone.
    if (_user.RegisterTimestamp == 0) _user.RegisterTimestamp = answer.currentTime;
    // A server maximum of 0 falls back to the current count: with 120 trophies and a maximum of 0,
    // the record gets 120.
    if (_user.MaxReachedTrophy == 0) _user.MaxReachedTrophy = _user.Trophy;
    SaveCurrentUser(false);
    if (_links.checkUpdateVersion) _links.checkUpdateVersion(answer.minVersion);
}

void UserController::SetNickname(const std::string& nickname) {
    // Set before the link check and the request, so GetNickname returns the new name from this
    // point on.
    _isSetNicknameProcessing = true;
    _processingNickname = nickname;
    if (!_links.network) return;
    Ref<UserController> self(this);
    _links.network->SetNicknameRequest(nickname, [self, nickname](const SetNicknameResponseDTO& answer) {
        if (!self) return;
        if (!answer.success) {
            self->Retry([self, nickname] {
                if (self) self->SetNickname(nickname);
            });
            return;
        }
        self->ResetWait();
        self->_isSetNicknameProcessing = false;
        // The record takes the name that was sent, as the answer is used only for its success
        // flag. It is stored with the next save.
        self->_user.NickName = nickname;
    });
}

// Looks up the country and then reports it through SetCountryCode; Login calls this when the
// record has no country after the answer is applied. The look-up is repeated until its status is
// exactly "success".
void UserController::FindCountryCode() {
    if (!_links.network) return;
    Ref<UserController> self(this);
    _links.network->FindCountryCode([self](const FindCountryResponseDTO& answer) {
        if (!self) return;
        if (answer.status != "success") {
            self->Retry([self] {
                if (self) self->FindCountryCode();
            });
            return;
        }
        self->ResetWait();
        std::string code = Lower(answer.countryCode);
        // The code is put in lower case before hasCountry sees it. Without that link any code that
        // is not empty counts as known. A rejected or empty code is still reported, as "unknown".
        bool known = self->_links.hasCountry ? self->_links.hasCountry(code) : !code.empty();
        self->SetCountryCode(known ? code : "unknown");
    });
}

void UserController::SetCountryCode(const std::string& countryCode) {
    if (!_links.network) return;
    Ref<UserController> self(this);
    _links.network->SetCountryRequest(countryCode, [self, countryCode](const SetCountryResponseDTO& answer) {
        if (!self) return;
        if (!answer.success) {
            self->Retry([self, countryCode] {
                if (self) self->SetCountryCode(countryCode);
            });
            return;
        }
        self->ResetWait();
        // The country in the answer is kept, not the one sent, so the server has the last word.
        self->_user.Country = answer.country;
        self->SaveCurrentUser(false);
        log::Info("Country set to {}", answer.country);
    });
}

void UserController::ResetUserForFacebookLogin(const std::string& userId, const std::string& password) {
    // Starts from defaults, so progress such as gold, trophies and cars does not pass to the other
    // account. The token is empty too, and the save below clears it in the credential store; no
    // login is started here.
    User fresh;
    fresh.UserId = userId;
    fresh.Password = password;
    fresh.IsPasswordNew = true;
    fresh.IsFbLoggedIn = true;
    // These values are carried over to the new account and must be read before _user is replaced
    // below.
    fresh.IsAdsRemoved = _user.IsAdsRemoved;
    fresh.SessionCount = _user.SessionCount;
    fresh.RegisterTimestamp = _user.RegisterTimestamp;
    fresh.LastPlayedLevel = _user.LastPlayedLevel;
    fresh.WinSequence = _user.WinSequence;
    fresh.IsGdprAccepted = _user.IsGdprAccepted;
    _user = std::move(fresh);
    SaveCurrentUser(true);
}

}  // namespace zk
