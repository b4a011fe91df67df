/*
 * Runs one ad network's placements against the platform: starting it, fetching ads, showing them
 * and reporting what happened to them. Initialize moves the state from Idle through Initializing
 * to Ready, and a Load made too early waits in _waitingForInit until OnInitialized replays it. A
 * loaded ad sits in _loaded under its unit until Show takes it out, so one load serves at most one
 * show. Show hands the creative to the presenter, and EndShow turns the way a full-screen view
 * ended into reports and the closed result. Where the network keeps placements loaded, KeepLoaded
 * asks for the next ad after a show or a failed load.
 */
#include "engine/platform/platform_ad_network_service.h"

#include <algorithm>

#include "common/crypto.h"
#include "engine/core/log.h"

namespace zk {
namespace {

constexpr int MAX_PICTURE_SIDE = 1024;

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::RewardedVideo:
            return "rewardedVideo";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Banner:
            return "banner";
    }
    return "";
}

std::optional<AdFormat> FormatNamed(const std::string& name) {
    for (AdFormat format : {AdFormat::RewardedVideo, AdFormat::Interstitial, AdFormat::Banner})
        if (name == FormatName(format)) return format;
    return std::nullopt;
}

// The creative of a load's answer; none when it is not one (a picture that does not match its size is
// dropped, the ad shows without it).
std::optional<AdCreative> CreativeOf(const nlohmann::json& answer, const std::string& network) {
    auto creative = answer.find("creative");
    if (creative == answer.end() || !creative->is_object()) return std::nullopt;
    AdCreative out;
    out.network = network;
    out.title = creative->value("title", std::string());
    out.seconds = creative->value("seconds", 0.0);
    out.skipAfterSeconds = answer.value("skipAfterSeconds", 0.0);
    // An ad without a positive length counts as no creative, and OnLoaded then reports the load as
    // failed.
    if (out.seconds <= 0) return std::nullopt;
    auto picture = creative->find("picture");
    if (picture != creative->end() && picture->is_object()) {
        const int width = picture->value("width", 0);
        const int height = picture->value("height", 0);
        auto rgba = crypto::Base64Decode(picture->value("rgba", std::string()));
        // The decoded bytes must be exactly width x height x 4, so a 320 x 50 picture needs 64000.
        // Both sides are checked against the maximum before the product is formed, which keeps it
        // small.
        if (width > 0 && height > 0 && width <= MAX_PICTURE_SIDE && height <= MAX_PICTURE_SIDE && rgba &&
            rgba->size() == static_cast<std::size_t>(width) * height * 4) {
            out.pictureWidth = width;
            out.pictureHeight = height;
            out.pictureRgba.assign(rgba->begin(), rgba->end());
        }
    }
    return out;
}

}  // namespace

PlatformAdNetworkService::PlatformAdNetworkService(AdNetworkId network, std::string baseUrl, std::string account,
                                                   HttpClient& http, AdPresenter& presenter, AnswerQueue& answers)
    : _network(network),
      _networkName(network == AdNetworkId::AdMob ? "admob" : "vidora"),
      _account(std::move(account)),
      _platform(std::move(baseUrl), "ads", http, {5, 10}),
      _presenter(presenter),
      _answers(answers) {}

PlatformAdNetworkService::~PlatformAdNetworkService() {
    *_alive = false;
}

void PlatformAdNetworkService::Answer(std::function<void()> answer) {
    // The queue outlives the service, so the answer holds only a weak pointer to _alive, which
    // expires when the service's members are destroyed. The callback is then dropped without being
    // called.
    _answers.Post([alive = std::weak_ptr<bool>(_alive), answer = std::move(answer)] {
        if (!alive.expired()) answer();
    });
}

void PlatformAdNetworkService::Initialize(std::string appId, std::function<void(bool ready)> done) {
    _appId = std::move(appId);
    // Only a network that is already started is answered here, through the queue so that done does
    // not run inside this call. A caller who arrives while the request is under way joins
    // _initWaiters, and no second request is sent.
    if (_state == State::Ready) {
        if (done) Answer([done = std::move(done)] { done(true); });
        return;
    }
    if (done) _initWaiters.push_back(std::move(done));
    StartInitializing();
}

void PlatformAdNetworkService::StartInitializing() {
    if (_state != State::Idle || _appId.empty()) return;
    _state = State::Initializing;
    _platform.Post("ads/initialize", Json{{"account", _account}, {"network", _networkName}, {"appId", _appId}},
                   [this](const std::optional<Json>& answer) { OnInitialized(answer); });
}

void PlatformAdNetworkService::OnInitialized(const std::optional<Json>& answer) {
    _units.clear();
    if (answer && answer->contains("units") && (*answer)["units"].is_array()) {
        for (const auto& unit : (*answer)["units"]) {
            if (!unit.is_object()) continue;
            auto format = FormatNamed(unit.value("format", std::string()));
            const std::string id = unit.value("id", std::string());
            if (format && !id.empty()) _units[id] = *format;
        }
    }
    // An answer without a single usable unit counts as a failure. The state then falls back to
    // Idle, so a later Initialize or Load sends the request again.
    const bool ready = answer.has_value() && !_units.empty();
    _state = ready ? State::Ready : State::Idle;
    if (ready) {
        _keepsLoaded = answer->value("keepsLoaded", false);
        _skipAfterSeconds = answer->value("skipAfterSeconds", 0.0);
    }
    log::Info("ad network {} {}", _networkName, ready ? "initialised" : "did not initialise");
    // The list is emptied before the callbacks run, because one of them may call Initialize again
    // and add to it while the loop is going.
    auto waiters = std::move(_initWaiters);
    _initWaiters.clear();
    for (auto& done : waiters) done(ready);
    auto waiting = std::move(_waitingForInit);
    _waitingForInit.clear();
    for (auto& load : waiting) {
        if (ready) {
            Load(load.format, std::move(load.unitId), std::move(load.done));
        } else if (load.done) {
            load.done({false, "the ad network did not start"});
        }
    }
    // Banners are not fetched ahead at the start, but Show does ask for a replacement once it
    // takes one.
    if (ready && _keepsLoaded) {
        for (const auto& [unitId, format] : _units)
            if (format != AdFormat::Banner) KeepLoaded(format, unitId, false);
    }
}

void PlatformAdNetworkService::SetMetadata(std::string group, std::string key, std::string value) {
    _platform.Post("ads/consent", Json{{"account", _account},
                                       {"network", _networkName},
                                       {"group", std::move(group)},
                                       {"key", std::move(key)},
                                       {"value", std::move(value)}});
}

void PlatformAdNetworkService::Load(AdFormat format, std::string unitId, std::function<void(AdLoadResult)> done) {
    if (_state != State::Ready) {
        _waitingForInit.push_back({format, std::move(unitId), std::move(done)});
        // After a failed start the state is Idle, so this Load also begins the next try. The state
        // is still Idle afterwards only when the application id is empty.
        StartInitializing();
        if (_state == State::Idle) {
            // Not even started (no application id yet): nothing can load.
            auto waiting = std::move(_waitingForInit);
            _waitingForInit.clear();
            for (auto& load : waiting) {
                if (load.done)
                    Answer([done = std::move(load.done)] { done({false, "the ad network is not started"}); });
            }
        }
        return;
    }
    if (IsLoaded(format, unitId)) {
        if (done) Answer([done = std::move(done)] { done({true, {}}); });
        return;
    }
    auto loading = _loading.find(unitId);
    if (loading != _loading.end()) {
        if (done) loading->second.push_back(std::move(done));
        return;
    }
    // The entry is made even when there is no callback, since its presence is what marks the unit
    // as loading and lets a second Load join instead of sending its own request. Reloads from
    // KeepLoaded pass no callback.
    auto& waiters = _loading[unitId];
    if (done) waiters.push_back(std::move(done));
    Request(format, unitId);
}

void PlatformAdNetworkService::Request(AdFormat format, const std::string& unitId) {
    _platform.Post(
        "ads/load",
        Json{{"account", _account}, {"network", _networkName}, {"unit", unitId}, {"format", FormatName(format)}},
        [this, format, unitId](const std::optional<Json>& answer) { OnLoaded(format, unitId, answer); });
}

void PlatformAdNetworkService::OnLoaded(AdFormat format, const std::string& unitId, const std::optional<Json>& answer) {
    AdLoadResult result;
    if (!answer) {
        result.error = "the ad network did not answer";
    } else if (!answer->value("filled", false)) {
        result.error = answer->value("reason", std::string("no fill"));
    } else {
        auto creative = CreativeOf(*answer, _networkName);
        const std::string adId = answer->value("adId", std::string());
        if (!creative || adId.empty()) {
            result.error = "the ad network answered no ad";
        } else {
            _loaded[unitId] = LoadedAd{format, adId, std::move(*creative)};
            result.loaded = true;
        }
    }
    // The entry goes before the callbacks run, so a callback that calls Load for this unit after a
    // failure starts a new request instead of joining the finished one.
    std::vector<std::function<void(AdLoadResult)>> waiters;
    if (auto it = _loading.find(unitId); it != _loading.end()) {
        waiters = std::move(it->second);
        _loading.erase(it);
    }
    for (auto& done : waiters) done(result);
    if (_keepsLoaded && !result.loaded) KeepLoaded(format, unitId, true);
    if (result.loaded) _reloadSeconds.erase(unitId);
}

void PlatformAdNetworkService::KeepLoaded(AdFormat format, const std::string& unitId, bool afterFailure) {
    if (!afterFailure) {
        Load(format, unitId, {});
        return;
    }
    // A new entry starts at 0, which stands for no failure yet. Repeated failures wait 2, 4, 8,
    // 16, 32 and then 60 seconds, as doubling 32 would pass the maximum. A successful load erases
    // the entry, so the next failure begins at 2 again.
    int& pause = _reloadSeconds[unitId];
    pause = pause == 0 ? RELOAD_FIRST_SECONDS : std::min(pause * 2, RELOAD_MAX_SECONDS);
    _answers.PostAfter(std::chrono::seconds(pause), [this, alive = std::weak_ptr<bool>(_alive), format, unitId] {
        if (!alive.expired()) Load(format, unitId, {});
    });
}

bool PlatformAdNetworkService::IsLoaded(AdFormat format, std::string_view unitId) const {
    auto it = _loaded.find(unitId);
    return it != _loaded.end() && it->second.format == format;
}

void PlatformAdNetworkService::Report(const std::string& adId, const char* event, PlatformClient::Done done) {
    _platform.Post("ads/event", Json{{"account", _account}, {"adId", adId}, {"event", event}}, std::move(done));
}

void PlatformAdNetworkService::Show(AdFormat format, std::string unitId, AdShowHandlers handlers) {
    auto it = _loaded.find(unitId);
    if (it == _loaded.end() || it->second.format != format) {
        if (handlers.closed) {
            Answer([closed = std::move(handlers.closed)] { closed({false, false, "no ad loaded", 0, {}}); });
        }
        return;
    }
    const LoadedAd ad = std::move(it->second);
    _loaded.erase(it);
    // Comes after the erase: with the ad still in _loaded, Load would find it there and send no
    // request.
    if (_keepsLoaded) KeepLoaded(format, unitId, false);
    auto clicked = [this, alive = std::weak_ptr<bool>(_alive), adId = ad.adId,
                    left = std::move(handlers.leftApplication)] {
        if (alive.expired()) return;
        Report(adId, "click");
        if (left) left();
    };
    if (format == AdFormat::Banner) {
        // There is one banner at a time. The earlier one is closed completely, its handler
        // included, before its fields are overwritten; otherwise its close would not be reported.
        if (!_bannerAdId.empty()) HideBanner(_bannerUnit);
        _bannerUnit = unitId;
        _bannerAdId = ad.adId;
        _bannerClosed = std::move(handlers.closed);
        _presenter.ShowBanner(ad.creative, clicked);
        Report(ad.adId, "impression");
        if (handlers.opened) Answer(std::move(handlers.opened));
        return;
    }
    auto closed = std::move(handlers.closed);
    _presenter.ShowFullScreen(format, ad.creative, clicked,
                              [this, alive = std::weak_ptr<bool>(_alive), ad, closed](AdViewEnd end) {
                                  if (!alive.expired()) EndShow(ad, end, closed);
                              });
    // An ad the network cannot count (it went away) breaks off: nothing is paid for it.
    Report(ad.adId, "impression", [this, adId = ad.adId](const std::optional<Json>& answer) {
        if (!answer || !answer->value("recorded", false)) {
            log::Warning("ad network {}: impression of {} not recorded, the ad breaks off", _networkName, adId);
            _presenter.Abort();
        }
    });
    if (handlers.opened) Answer(std::move(handlers.opened));
}

void PlatformAdNetworkService::EndShow(const LoadedAd& ad, AdViewEnd end,
                                       const std::function<void(AdShowResult)>& closed) {
    // A broken-off ad sends neither a reward nor a close event, and closed gets a result without a
    // reward.
    if (end == AdViewEnd::Interrupted) {
        if (closed) closed({true, false, "the ad broke off", 0, {}});
        return;
    }
    if (end == AdViewEnd::Completed && ad.format == AdFormat::RewardedVideo) {
        // Here closed waits for the platform's answer, unlike in the other endings. An answer with
        // recorded true and amount 5 pays 5 of the named type; with recorded false or no answer
        // the amount stays 0 and the error text says why.
        Report(ad.adId, "reward", [this, adId = ad.adId, closed](const std::optional<Json>& answer) {
            const bool paid = answer && answer->value("recorded", false);
            Report(adId, "close");
            AdShowResult result{true, paid, paid ? std::string() : std::string("the reward was not recorded"), 0, {}};
            if (paid) {
                result.rewardAmount = answer->value("amount", 0);
                result.rewardType = answer->value("type", std::string());
            }
            if (closed) closed(result);
        });
        return;
    }
    // A rewarded video that did not run to its end and an ad of another format finish here,
    // without a reward and without an error text.
    Report(ad.adId, "close");
    if (closed) closed({true, false, {}, 0, {}});
}

void PlatformAdNetworkService::HideBanner(std::string_view unitId) {
    // A unit that is not the one on screen is ignored, so a late call cannot close another unit's
    // banner.
    if (_bannerAdId.empty() || unitId != _bannerUnit) return;
    _presenter.HideBanner();
    Report(_bannerAdId, "close");
    _bannerAdId.clear();
    _bannerUnit.clear();
    // The banner's unit and ad are already cleared when the handler runs, so it can show a new
    // banner at once. The explicit nullptr is needed because a moved-from std::function has no
    // specified content.
    if (auto closed = std::move(_bannerClosed)) {
        _bannerClosed = nullptr;
        closed({true, false, {}, 0, {}});
    }
}

}  // namespace zk
