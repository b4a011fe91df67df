#pragma once
// One ad network of zipkart-platform's ads module: initialised with the game's application (or game) id,
// loads answered by the platform after the unit's latency with a house-ad creative (or no fill), shows drawn
// by the platform's layer (AdPresenter) with the impression, clicks, reward and close reported back. The
// reward is paid only when the video ran to its end and the platform recorded it. A network that keeps its
// placements loaded (the video network) loads them after Initialize and again after every show, trying a
// failed one again after a growing pause.
// Main thread only; answers come with the HTTP client's completions or the AnswerQueue, never from inside a
// call, and never after the service is gone.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ad_network_service.h"
#include "engine/platform/ad_presenter.h"
#include "engine/platform/answer_queue.h"
#include "engine/platform/platform_client.h"

namespace zk {

class HttpClient;

class PlatformAdNetworkService final : public AdNetworkService {
  public:
    // `baseUrl` is the platform's address; `account` the platform account of the player. `http`, `presenter`
    // and `answers` must outlive the service.
    PlatformAdNetworkService(AdNetworkId network, std::string baseUrl, std::string account, HttpClient& http,
                             AdPresenter& presenter, AnswerQueue& answers);
    ~PlatformAdNetworkService() override;

    void Initialize(std::string appId, std::function<void(bool ready)> done) override;
    bool IsInitialized() const override { return _state == State::Ready; }
    void SetMetadata(std::string group, std::string key, std::string value) override;
    void Load(AdFormat format, std::string unitId, std::function<void(AdLoadResult)> done) override;
    bool IsLoaded(AdFormat format, std::string_view unitId) const override;
    void Show(AdFormat format, std::string unitId, AdShowHandlers handlers) override;
    void HideBanner(std::string_view unitId) override;

    // Seconds before a kept placement that failed to load is tried again; doubling up to the maximum.
    static constexpr int RELOAD_FIRST_SECONDS = 2;
    static constexpr int RELOAD_MAX_SECONDS = 60;

  private:
    enum class State { Idle, Initializing, Ready };
    using Json = PlatformClient::Json;
    struct LoadedAd {
        AdFormat format = AdFormat::Interstitial;
        std::string adId;
        AdCreative creative;
    };
    struct Waiting {
        AdFormat format;
        std::string unitId;
        std::function<void(AdLoadResult)> done;
    };

    void StartInitializing();
    void OnInitialized(const std::optional<Json>& answer);
    void Request(AdFormat format, const std::string& unitId);
    void OnLoaded(AdFormat format, const std::string& unitId, const std::optional<Json>& answer);
    // A kept placement: loaded again now, or after its pause when the last load failed.
    void KeepLoaded(AdFormat format, const std::string& unitId, bool afterFailure);
    void Report(const std::string& adId, const char* event, PlatformClient::Done done = {});
    void EndShow(const LoadedAd& ad, AdViewEnd end, const std::function<void(AdShowResult)>& closed);
    void Answer(std::function<void()> answer);

    AdNetworkId _network;
    std::string _networkName;
    std::string _account;
    PlatformClient _platform;
    AdPresenter& _presenter;
    AnswerQueue& _answers;
    State _state = State::Idle;
    std::string _appId;
    bool _keepsLoaded = false;
    double _skipAfterSeconds = 0;
    std::map<std::string, AdFormat, std::less<>> _units;
    std::vector<std::function<void(bool)>> _initWaiters;
    std::vector<Waiting> _waitingForInit;
    std::map<std::string, LoadedAd, std::less<>> _loaded;
    std::map<std::string, std::vector<std::function<void(AdLoadResult)>>, std::less<>> _loading;
    std::map<std::string, int, std::less<>> _reloadSeconds;
    // The banner on screen: its unit, ad and the closed handler.
    std::string _bannerUnit;
    std::string _bannerAdId;
    std::function<void(AdShowResult)> _bannerClosed;
    // Cleared by the destructor: answers still on their way then do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
