#pragma once
// The game's only client of its backend and of the IP-geolocation service.
//
// Every request operation takes a completion that runs exactly once, on the main thread, with the
// endpoint's response record; a failed call (no answer, time-out, a status other than 200, a body that is
// not the record) answers with a fresh record whose `success` is false. Signed requests carry the "hash"
// header, and their answers must carry a matching one or `success` is forced to false.
//
// Each request keeps its own completion and send time, so overlapping requests to one endpoint each answer
// their own caller. Nothing here retries: that is the callers' business.
//
// Lives on the controller hub for the whole run; main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/build_settings.h"
#include "common/wire/wire.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/net/http_client.h"

namespace zk {

class ConnectivityMonitor;
class GameObject;
class PlayerIdentity;

class NetworkController : public Component {
  public:
    template <typename T>
    using Completion = std::function<void(const T&)>;

    // What the pipeline reads from, and reports to, the rest of the game; the hub wires these in Init.
    struct Links {
        PlayerIdentity* user = nullptr;
        // Configuration: request and connection timeouts in seconds, read at each request.
        std::function<int()> timeoutSeconds;
        std::function<int()> connectionTimeoutSeconds;
        // Analytics network event: request name ("register", "login", "mainPage"), success, response time in
        // milliseconds, failure reason ("" on success).
        std::function<void(std::string_view request, bool success, float milliseconds, std::string_view reason)>
            reportNetworkEvent;
        // The engine's master audio volume, muted while the connection blocker is up.
        std::function<float()> getMasterVolume;
        std::function<void(float)> setMasterVolume;
        // Uniform integer in [min, max): the engine's shared generator, for request salts.
        std::function<int(int, int)> uniformInt;
        // The client's version number, sent at login and with match results (the configuration's).
        int clientVersion = DEFAULT_CLIENT_VERSION;
    };

    static constexpr int DEFAULT_CLIENT_VERSION = 29;
    static constexpr int DEFAULT_TIMEOUT_SECONDS = 15;
    static constexpr int DEFAULT_CONNECTION_TIMEOUT_SECONDS = 10;
    static constexpr const char* SUPPORT_GAME_ID = "cliffdash";

    // `http` and `connectivity` must outlive the controller.
    NetworkController(HttpClient& http, ConnectivityMonitor& connectivity, BuildSettings settings);

    // Takes the links and subscribes to the connectivity monitor (until the controller is destroyed).
    void Init(Links links);
    bool IsNetworkConnected() const;
    void NetworkConnectivityChangedEvent(bool isConnected);

    // The no-connection indicator (shown while offline) and the blocker shown over a race when the connection
    // drops during it; scene objects set by the scenes that show them. Either may be unset.
    Ref<GameObject> WifiWarning;
    Ref<GameObject> NoConnectionBlocker;

    // Sets "hash" to the digest of `data` with `salt` + the player's id.
    void AddHashToRequest(HttpRequest& request, std::string_view data, std::string_view salt) const;

    // ---- Account (unsigned: register, login) ----
    void RegisterRequest(Completion<RegisterResponseDTO> onComplete);
    void LoginRequest(Completion<LoginResponseDTO> onComplete);
    void SetNicknameRequest(const std::string& nickname, Completion<SetNicknameResponseDTO> onComplete);
    void SetCountryRequest(const std::string& countryCode, Completion<SetCountryResponseDTO> onComplete);
    // ---- Match and leaderboards ----
    void FindOpponentRequest(LevelDTO level, int participantCount, Completion<FindOpponentResponseDTO> onComplete);
    void MatchCompleteRequest(std::vector<MatchResultDTO> result, Completion<MatchCompleteResponseDTO> onComplete);
    void GetMainPageRequest(Completion<GetMainPageResponseDTO> onComplete, const std::string& customCountry);
    void GetLeaderboardRequest(bool isGlobal, int start, int end, Completion<GetLeaderboardResponseDTO> onComplete);
    // ---- Economy ----
    // `receipt` is the store's raw receipt text; it is sent Base64-encoded.
    void PurchaseRequest(const std::string& productId, const std::string& receipt,
                         Completion<PurchaseResponseDTO> onComplete);
    void BuyCarRequest(int carID, Completion<BuyCarResponseDTO> onComplete);
    void ClaimFreeGiftRequest(Completion<ClaimFreeGiftResponseDTO> onComplete);
    void ClaimCrownGiftRequest(Completion<ClaimCrownGiftResponseDTO> onComplete);
    // ---- Tournaments ----
    void JoinTournamentRequest(Completion<JoinTournamentResponseDTO> onComplete);
    void GetTournamentRequest(const std::string& tournamentId, const std::string& groupId,
                              Completion<JoinTournamentResponseDTO> onComplete);
    void ClaimTournamentRequest(const std::string& tournamentId, const std::string& groupId,
                                Completion<ClaimTournamentResponseDTO> onComplete);
    // ---- Social ----
    void FbConnectRequest(const std::string& fbId, const std::string& accessToken,
                          Completion<FbConnectResponseDTO> onComplete);
    void GetFriendsRequest(const std::vector<std::string>& fbIds, Completion<GetFriendsResponseDTO> onComplete);

    // Sends a support ticket; the outcome is logged and reported to `onComplete` (may be empty): whether the
    // backend took it.
    void SendSupport(const std::string& email, const std::string& content,
                     std::function<void(bool success)> onComplete = {});
    // The device's country from the geolocation service. A status-200 answer is kept for the process
    // lifetime and returned at once by later calls; a failed look-up answers an empty record, not kept.
    void FindCountryCode(Completion<FindCountryResponseDTO> onComplete);

    // Posts `body` through the simple web request (no timeouts) and reports (success, data) of the
    // SyncResponseDTO answer, or (false, error text). A missing completion is skipped.
    void PostRequest(std::string url, std::string body, std::function<void(bool, std::string)> onComplete);

    static std::string Base64Encode(std::string_view plainText);
    // The support ticket's address: the base address without "/dune", followed by "/base/support-ticket".
    std::string SupportUrl() const;
    const BuildSettings& Settings() const { return _settings; }

  private:
    enum class Form { Signed, Unsigned };
    enum class Measured { None, Register, Login, MainPage };

    HttpRequest NewPost(std::string_view endpoint) const;
    std::string Salt() const;
    template <typename Request, typename Response>
    void SendSigned(std::string_view name, std::string_view endpoint, Request request, Completion<Response> onComplete,
                    Measured measured = Measured::None);
    template <typename Response>
    void OnResponse(std::string_view name, Form form, Measured measured, double sendTime, HttpResult result,
                    const Completion<Response>& onComplete);
    double Now() const;
    // The response-time log line's prefix and the analytics request name of a measured call.
    static const char* MeasuredLine(Measured measured);
    static const char* MeasuredName(Measured measured);

    HttpClient& _http;
    ConnectivityMonitor& _connectivity;
    BuildSettings _settings;
    Links _links;
    Subscription _connectivitySubscription;
    float _tempAudioVolume = 1;
    std::optional<FindCountryResponseDTO> _findCountryResponseDTO;
};

}  // namespace zk
