/*
 * Turns each game operation into an HTTP request, checks what comes back and hands the caller a
 * typed record. Signed calls pass through SendSigned, which stamps, serialises and hashes the
 * body; register and login assemble their own requests, and all of these meet again in OnResponse,
 * which decides success and runs the completion. Support tickets and the country look-up use
 * separate paths with their own rules for status and parsing. Init must come first for the player,
 * audio and analytics links to take part, since each use checks for a link and goes on without it.
 */
#include "game/net/network_controller.h"

#include <fmt/format.h>

#include "common/crypto.h"
#include "common/hash_string_helper.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/connectivity_monitor.h"
#include "game/net/player_identity.h"

namespace zk {
namespace {

constexpr const char* JSON_CONTENT_TYPE = "application/json; charset=UTF-8";

// Every response record has `success`; only signed ones have `salt`.
template <typename T>
concept SaltedResponse = requires(T record) {
    // Record types lacking this member still compile in OnResponse, because the branch that reads
    // it is discarded for them.
    record.salt;
};

}  // namespace

NetworkController::NetworkController(HttpClient& http, ConnectivityMonitor& connectivity, BuildSettings settings)
    : _http(http), _connectivity(connectivity), _settings(std::move(settings)) {}

void NetworkController::Init(Links links) {
    _links = std::move(links);
    // The handler captures the bare `this`, so the subscription is kept in a member and must not
    // outlive the controller.
    _connectivitySubscription = _connectivity.OnConnectivityChanged.Subscribe(
        [this](bool connected) { NetworkConnectivityChangedEvent(connected); });
}

bool NetworkController::IsNetworkConnected() const {
    return _connectivity.IsConnected();
}

// Pairs a mute with a later restore, using the blocker's active state as the memory that a mute
// took place. With a volume of 0.8, a drop during a race stores 0.8 and sets 0; the next event
// that does not take the first branch writes 0.8 back and hides the blocker.
void NetworkController::NetworkConnectivityChangedEvent(bool isConnected) {
    log::Info("Is Connected : {}", isConnected ? "True" : "False");
    if (WifiWarning) WifiWarning->SetActive(!isConnected);
    bool inGame = _links.user && _links.user->IsUserInGame();
    if (!isConnected && inGame) {
        // The volume has to be read before the next step sets it to 0, or the restore would bring
        // back silence.
        if (_links.getMasterVolume) _tempAudioVolume = _links.getMasterVolume();
        if (_links.setMasterVolume) _links.setMasterVolume(0);
        if (NoConnectionBlocker) NoConnectionBlocker->SetActive(true);
    } else if (NoConnectionBlocker && NoConnectionBlocker->ActiveSelf()) {
        // Reached on reconnection, and also when an offline event arrives after the player has
        // left the race, so the blocker does not stay up outside one. An inactive blocker skips
        // this, leaving the volume alone on ordinary connectivity events.
        if (_links.setMasterVolume) _links.setMasterVolume(_tempAudioVolume);
        NoConnectionBlocker->SetActive(false);
    }
}

// The default branch stands for the main page. Measured::None would land there too, so OnResponse
// asks for a text only after ruling None out.
const char* NetworkController::MeasuredLine(Measured measured) {
    switch (measured) {
        case Measured::Register:
            return "Register Response: ";
        case Measured::Login:
            return "Login Response: ";
        default:
            return "GetMainPage Response: ";
    }
}

const char* NetworkController::MeasuredName(Measured measured) {
    switch (measured) {
        case Measured::Register:
            return "register";
        case Measured::Login:
            return "login";
        default:
            return "mainPage";
    }
}

// In seconds, and used only as a difference between two readings; OnResponse turns that into
// milliseconds.
double NetworkController::Now() const {
    return GetEngine().GetTime().RealTimeSinceStart();
}

std::string NetworkController::Salt() const {
    if (_links.uniformInt) return HashStringHelper::GetSalt(_links.uniformInt);
    // Not wired (tools): a salt from the system's secure source still keeps digests distinct.
    return HashStringHelper::GetSalt([](int, int max) {
        auto bytes = crypto::RandomBytes(4).value_or(std::string(4, '\0'));
        unsigned value = 0;
        // Packs the bytes with the first one highest: 0, 0, 1, 2 becomes 258. The cast matters
        // where char is signed, since a byte of 0xFF would otherwise widen to a value with all its
        // upper bits set and wipe out the bytes before it.
        for (char b : bytes) value = value << 8 | static_cast<unsigned char>(b);
        // The remainder brings the number into 0 to max - 1, so 258 with a max of 62 gives 10.
        // `max` must be above zero.
        return static_cast<int>(value % static_cast<unsigned>(max));
    });
}

// The digest covers exactly the bytes in `data`, so the caller must pass the final body and not
// change it afterwards. The header is appended, not replaced: calling this twice on one request
// leaves two "hash" entries.
void NetworkController::AddHashToRequest(HttpRequest& request, std::string_view data, std::string_view salt) const {
    // Without a linked player the id is empty and the salt stands alone in the digest. OnResponse
    // makes the same choice, which keeps both directions consistent.
    std::string userId = _links.user ? _links.user->GetUserId() : std::string();
    request.headers.emplace_back("hash", HashStringHelper::Digest(_settings.pepper, std::string(salt) + userId, data));
}

HttpRequest NetworkController::NewPost(std::string_view endpoint) const {
    HttpRequest request;
    request.method = "POST";
    // The two parts are joined as they are, with no separator added between them.
    request.url = _settings.serverUrl + std::string(endpoint);
    request.connectTimeoutSeconds =
        _links.connectionTimeoutSeconds ? _links.connectionTimeoutSeconds() : DEFAULT_CONNECTION_TIMEOUT_SECONDS;
    request.timeoutSeconds = _links.timeoutSeconds ? _links.timeoutSeconds() : DEFAULT_TIMEOUT_SECONDS;
    return request;
}

// Common path of the signed operations. Any request record passed in needs `salt` and `jwt`
// members, which are filled here, so the public methods set just their own fields. The response
// type is deduced from the completion, and OnResponse parses the answer as that type.
template <typename Request, typename Response>
void NetworkController::SendSigned(std::string_view name, std::string_view endpoint, Request request,
                                   Completion<Response> onComplete, Measured measured) {
    std::string requestName = std::string(name) + "Request";
    log::Info("{}", requestName);
    log::Breadcrumb(requestName);
    HttpRequest post = NewPost(endpoint);
    post.headers.emplace_back("Content-Type", JSON_CONTENT_TYPE);
    std::string salt = Salt();
    // The salt travels inside the body and also enters the digest, so it must be set before
    // serialising, and the same value must go to AddHashToRequest.
    request.salt = salt;
    request.jwt = _links.user ? _links.user->GetUserToken() : std::string();
    std::string body = ToJson(request);
    // Hashing comes before the move below, which may leave `body` empty. The record is serialised
    // once, so the hashed text and the sent text cannot differ.
    AddHashToRequest(post, body, salt);
    post.body = std::move(body);
    double sendTime = Now();
    Ref<NetworkController> self(this);
    // An owned string, because the callback runs after this call's views may have gone.
    std::string responseName = std::string(name) + "Response";
    _http.Send(std::move(post), [self, responseName, measured, sendTime,
                                 onComplete = std::move(onComplete)](HttpResult result) {
        // The controller may be gone by the time the answer comes; then the answer is dropped and
        // the completion does not run.
        if (!self) return;
        self->OnResponse<Response>(responseName, Form::Signed, measured, sendTime, std::move(result), onComplete);
    });
}

// Works in a fixed order: judge the answer, measure the time, run the completion, then report to
// analytics. Transport failure, a wrong status, an unreadable body and a digest mismatch all come
// down to `success` being false on the record, so callers have one thing to test.
template <typename Response>
void NetworkController::OnResponse(std::string_view name, Form form, Measured measured, double sendTime,
                                   HttpResult result, const Completion<Response>& onComplete) {
    // Measured calls leave their breadcrumb further down instead, together with the response time.
    if (measured == Measured::None) log::Breadcrumb(name);
    Response record{};
    // Only 200 counts as answered; even another 2xx status such as 204 is treated as a failure.
    bool answered = result.response && result.response->status == 200;
    if (answered) {
        const std::string& body = result.response->body;
        std::string error;
        if (!FromJson(body, record, &error)) {
            // Not the record: the caller gets the failed-call record, so its completion still runs once.
            log::Warning("{}: the answer is not a valid record ({})", name, error);
            // Parsing may have filled some fields before it failed, so the record is replaced
            // rather than patched.
            record = Response{};
            record.success = false;
        } else if constexpr (SaltedResponse<Response>) {
            // Mirrors the request's digest: the pepper, then salt and player id, then the raw body
            // text. The salt is the one inside the answer, and the id is the player's as it stands
            // now, not as it was at sending.
            if (form == Form::Signed) {
                std::string userId = _links.user ? _links.user->GetUserId() : std::string();
                auto hash = result.response->Header("hash");
                // Stays empty when the header is missing, and that absence is passed on to the
                // check. Otherwise it views the text in `hash`, which must stay alive until the
                // check is done.
                std::optional<std::string_view> given;
                if (hash) given = *hash;
                if (!HashStringHelper::VerifyDigest(_settings.pepper, body, record.salt + userId, given)) {
                    log::Warning("{}: the answer's digest does not match", name);
                    // The other fields keep what the body held, so a caller must look at `success`
                    // before using them.
                    record.success = false;
                }
            }
        }
    } else {
        record.success = false;
        if (!result.response)
            log::Warning("{}: no answer ({})", name, result.error);
        else
            log::Warning("{}: status {}", name, result.response->status);
    }
    bool success = answered && record.success;
    if (measured != Measured::None) {
        // Read before the completion runs, so the caller's own work is not counted. Sent at 12.0 s
        // and answered at 12.25 s gives 250.
        float milliseconds = static_cast<float>((Now() - sendTime) * 1000.0);
        std::string line = fmt::format("{}{}", MeasuredLine(measured), milliseconds);
        log::Info("{}", line);
        log::Breadcrumb(line);
        if (onComplete) onComplete(record);
        // Names the first stage that failed: no answer gives "response:null" or "no_connection",
        // depending on connectivity at this moment; a 503 gives "503"; a 200 gives
        // "success:false", which also covers unreadable bodies and digest mismatches. It stays
        // empty on success.
        std::string reason;
        if (!result.response)
            reason = IsNetworkConnected() ? "response:null" : "no_connection";
        else if (result.response->status != 200)
            reason = std::to_string(result.response->status);
        else if (!record.success)
            reason = "success:false";
        if (_links.reportNetworkEvent) _links.reportNetworkEvent(MeasuredName(measured), success, milliseconds, reason);
        // Measured calls have already run their completion; falling through would run it a second
        // time.
        return;
    }
    if (onComplete) onComplete(record);
}

// Goes out with no body, content type or "hash" header, so it bypasses SendSigned.
void NetworkController::RegisterRequest(Completion<RegisterResponseDTO> onComplete) {
    log::Info("RegisterRequest");
    log::Breadcrumb("RegisterRequest");
    HttpRequest post = NewPost("register");
    Ref<NetworkController> self(this);
    double sendTime = Now();  // just before sending
    _http.Send(std::move(post), [self, sendTime, onComplete = std::move(onComplete)](HttpResult result) {
        if (!self) return;
        // Form::Unsigned keeps OnResponse from checking a digest.
        self->OnResponse<RegisterResponseDTO>("RegisterResponse", Form::Unsigned, Measured::Register, sendTime,
                                              std::move(result), onComplete);
    });
}

void NetworkController::LoginRequest(Completion<LoginResponseDTO> onComplete) {
    log::Info("LoginRequest");
    log::Breadcrumb("LoginRequest");
    HttpRequest post = NewPost("login");
    post.headers.emplace_back("Content-Type", JSON_CONTENT_TYPE);
    LoginRequestDTO request;
    // With no player linked, the record's default values are sent for these three fields.
    if (_links.user) {
        request.id = _links.user->GetUserId();
        request.password = _links.user->GetUserPassword();
        request.isFbUser = _links.user->GetIsPasswordNew();
    }
    request.version = _links.clientVersion;
    post.body = ToJson(request);
    Ref<NetworkController> self(this);
    // The send time is taken after sending; the answer cannot arrive before the next poll anyway.
    auto sendTime = std::make_shared<double>(0);
    // The callback holds the shared cell, not a copy of the number, so it sees the time stored
    // after Send returns. A plain captured value would stay 0 and make the response time count
    // from engine start.
    _http.Send(std::move(post), [self, sendTime, onComplete = std::move(onComplete)](HttpResult result) {
        if (!self) return;
        self->OnResponse<LoginResponseDTO>("LoginResponse", Form::Unsigned, Measured::Login, *sendTime,
                                           std::move(result), onComplete);
    });
    *sendTime = Now();
}

void NetworkController::SetNicknameRequest(const std::string& nickname, Completion<SetNicknameResponseDTO> onComplete) {
    SetNicknameRequestDTO request;
    request.nickname = nickname;
    SendSigned("SetNickname", "set-nickname", std::move(request), std::move(onComplete));
}

void NetworkController::SetCountryRequest(const std::string& countryCode,
                                          Completion<SetCountryResponseDTO> onComplete) {
    SetCountryRequestDTO request;
    request.country = countryCode;
    SendSigned("SetCountry", "set-country", std::move(request), std::move(onComplete));
}

void NetworkController::FindOpponentRequest(LevelDTO level, int participantCount,
                                            Completion<FindOpponentResponseDTO> onComplete) {
    FindOpponentRequestDTO request;
    request.level = level;
    request.participants = participantCount;
    SendSigned("FindOpponent", "find-opponent", std::move(request), std::move(onComplete));
}

void NetworkController::MatchCompleteRequest(std::vector<MatchResultDTO> result,
                                             Completion<MatchCompleteResponseDTO> onComplete) {
    MatchCompleteRequestDTO request;
    request.result = std::move(result);
    request.version = _links.clientVersion;
    SendSigned("MatchComplete", "match-complete", std::move(request), std::move(onComplete));
}

void NetworkController::GetMainPageRequest(Completion<GetMainPageResponseDTO> onComplete,
                                           const std::string& customCountry) {
    GetMainPageRequestDTO request;
    request.country = customCountry;  // empty when not given
    // The one signed call that is measured, so its time and failure reason also reach analytics.
    SendSigned("GetMainPage", "get-main-page", std::move(request), std::move(onComplete), Measured::MainPage);
}

void NetworkController::GetLeaderboardRequest(bool isGlobal, int start, int end,
                                              Completion<GetLeaderboardResponseDTO> onComplete) {
    GetLeaderboardRequestDTO request;
    request.min = start;
    request.max = end;
    // A global request leaves the country at the record's default; so does a local one without a
    // linked player.
    if (!isGlobal && _links.user) request.country = _links.user->GetCountryCode();
    SendSigned("GetLeaderboard", "get-leaderboard", std::move(request), std::move(onComplete));
}

void NetworkController::PurchaseRequest(const std::string& productId, const std::string& receipt,
                                        Completion<PurchaseResponseDTO> onComplete) {
    PurchaseRequestDTO request;
    request.productId = productId;
    request.receipt = Base64Encode(receipt);
    SendSigned("Purchase", "purchase-v2", std::move(request), std::move(onComplete));
}

void NetworkController::BuyCarRequest(int carID, Completion<BuyCarResponseDTO> onComplete) {
    BuyCarRequestDTO request;
    request.carId = carID;
    SendSigned("BuyCar", "buy-car", std::move(request), std::move(onComplete));
}

void NetworkController::ClaimFreeGiftRequest(Completion<ClaimFreeGiftResponseDTO> onComplete) {
    // The record is passed without setting anything; SendSigned adds the salt and token, and these
    // identify the player.
    SendSigned("ClaimFreeGift", "claim-free-gift", TokenDTO{}, std::move(onComplete));
}

void NetworkController::ClaimCrownGiftRequest(Completion<ClaimCrownGiftResponseDTO> onComplete) {
    SendSigned("ClaimCrownGift", "claim-crown-gift", TokenDTO{}, std::move(onComplete));
}

void NetworkController::JoinTournamentRequest(Completion<JoinTournamentResponseDTO> onComplete) {
    SendSigned("JoinTournament", "join-tournament", TokenDTO{}, std::move(onComplete));
}

// Answers with the same record type as joining, so callers can handle both results alike.
void NetworkController::GetTournamentRequest(const std::string& tournamentId, const std::string& groupId,
                                             Completion<JoinTournamentResponseDTO> onComplete) {
    GetTournamentRequestDTO request;
    request.tournamentId = tournamentId;
    request.groupId = groupId;
    SendSigned("GetTournament", "get-tournament", std::move(request), std::move(onComplete));
}

void NetworkController::ClaimTournamentRequest(const std::string& tournamentId, const std::string& groupId,
                                               Completion<ClaimTournamentResponseDTO> onComplete) {
    // Shares the look-up's request record; the endpoint alone tells the backend that this is a
    // claim.
    GetTournamentRequestDTO request;
    request.tournamentId = tournamentId;
    request.groupId = groupId;
    SendSigned("ClaimTournament", "claim-tournament", std::move(request), std::move(onComplete));
}

void NetworkController::FbConnectRequest(const std::string& fbId, const std::string& accessToken,
                                         Completion<FbConnectResponseDTO> onComplete) {
    FbConnectRequestDTO request;
    request.fbId = fbId;
    request.accessToken = accessToken;
    SendSigned("FbConnect", "fb-connect", std::move(request), std::move(onComplete));
}

void NetworkController::GetFriendsRequest(const std::vector<std::string>& fbIds,
                                          Completion<GetFriendsResponseDTO> onComplete) {
    GetFriendsRequestDTO request;
    request.friendFbIds = fbIds;
    SendSigned("GetFriends", "get-friends", std::move(request), std::move(onComplete));
}

std::string NetworkController::SupportUrl() const {
    std::string base = _settings.serverUrl;
    // Removes each "/dune" (5 characters) and searches on from the same position, because the
    // following text has moved up to it: "a/dune/dune/b" becomes "a/dune/b", then "a/b". Every
    // pass shortens the text, so the loop ends.
    for (auto at = base.find("/dune"); at != std::string::npos; at = base.find("/dune", at)) base.erase(at, 5);
    return base + "/base/support-ticket";
}

void NetworkController::SendSupport(const std::string& email, const std::string& content,
                                    std::function<void(bool)> onComplete) {
    log::Info("Sending Support Request");
    log::Breadcrumb("SendSupport");
    SupportDTO ticket;
    ticket.email = email;
    ticket.content = content;
    ticket.gameID = SUPPORT_GAME_ID;
    // This path adds no salt, token or "hash" header, and its answer is not checked for one.
    PostRequest(SupportUrl(), ToJson(ticket),
                [onComplete = std::move(onComplete)](bool success, const std::string& data) {
                    if (success)
                        log::Info("Success Support Request: {}", data);
                    else
                        log::Info("Error Support Request: {}", data);
                    // True only when the backend's own answer says so; a good HTTP status alone is
                    // not enough.
                    if (onComplete) onComplete(success);
                });
}

void NetworkController::PostRequest(std::string url, std::string body,
                                    std::function<void(bool, std::string)> onComplete) {
    HttpRequest post;
    post.url = std::move(url);
    post.body = std::move(body);
    post.headers.emplace_back("Content-Type", "application/json");
    Ref<NetworkController> self(this);
    _http.Send(std::move(post), [self, onComplete = std::move(onComplete)](HttpResult result) {
        // Without a completion the answer is dropped unread, since nothing else here depends on
        // it.
        if (!self || !onComplete) return;
        // The simple web request reports an error for transport failures and for error statuses.
        if (!result.response) return onComplete(false, result.error);
        // Looser than OnResponse: any status below 400 goes on to be parsed, while a 404 is
        // reported as "HTTP/1.1 404".
        if (result.response->status >= 400)
            return onComplete(false, "HTTP/1.1 " + std::to_string(result.response->status));
        SyncResponseDTO answer;
        std::string error;
        if (!FromJson(result.response->body, answer, &error)) return onComplete(false, "unreadable answer: " + error);
        onComplete(answer.success, answer.data);
    });
}

void NetworkController::FindCountryCode(Completion<FindCountryResponseDTO> onComplete) {
    log::Info("Sending FindCountryCode Request");
    log::Breadcrumb("FindCountryCode");
    // A kept answer runs the completion before this method returns, whereas a look-up runs it
    // later, so callers must cope with both orders. Calls made before the first answer arrives
    // each send their own request.
    if (_findCountryResponseDTO) {
        if (onComplete) onComplete(*_findCountryResponseDTO);
        return;
    }
    // Built by hand because NewPost would put the backend's address in front; the time-outs follow
    // the same rule as there.
    HttpRequest post;
    post.url = _settings.geolocationUrl;
    post.connectTimeoutSeconds =
        _links.connectionTimeoutSeconds ? _links.connectionTimeoutSeconds() : DEFAULT_CONNECTION_TIMEOUT_SECONDS;
    post.timeoutSeconds = _links.timeoutSeconds ? _links.timeoutSeconds() : DEFAULT_TIMEOUT_SECONDS;
    Ref<NetworkController> self(this);
    _http.Send(std::move(post), [self, onComplete = std::move(onComplete)](HttpResult result) {
        if (!self) return;
        FindCountryResponseDTO answer;
        if (result.response && result.response->status == 200) {
            std::string error;
            if (FromJson(result.response->body, answer, &error)) {
                // Kept only after a successful parse, so a failed look-up leaves the next call
                // free to try again.
                self->_findCountryResponseDTO = answer;
            } else {
                log::Warning("FindCountryResponse: the answer is not a valid record ({})", error);
                // Clears whatever a failed parse may have filled in, so the caller never gets half
                // a record.
                answer = FindCountryResponseDTO{};
            }
        }
        if (onComplete) onComplete(answer);
    });
}

std::string NetworkController::Base64Encode(std::string_view plainText) {
    return crypto::Base64Encode(plainText);
}

}  // namespace zk
