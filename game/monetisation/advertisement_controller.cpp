/*
 * Puts one set of load, query and show calls in front of the ad networks and turns their callbacks
 * into this controller's events and analytics. The player's ad group picks a Route, which names
 * the network and unit for rewarded videos and the path for interstitials; banners go to AdMob
 * whatever the group. A caller loads first, asks whether the ad is ready, then shows it and
 * listens for the rewarded and closed events. Callbacks can arrive late, so the rewarded and
 * banner ones check the shared _alive token, which OnDestroy drops.
 */
#include "game/monetisation/advertisement_controller.h"

#include "engine/core/log.h"
#include "game/monetisation/analytics_controller.h"
#include "game/monetisation/mediation_controller.h"

namespace zk {
namespace {

// Writes `line` to the engine's log and the crash reporter's breadcrumbs.
void LogAndBreadcrumb(std::string_view line) {
    // The line is passed as an argument and not as the format, so braces in it are printed as they
    // are.
    log::Info("{}", line);
    log::Breadcrumb(line);
}

}  // namespace

// Only stores the two values; the choice of network below goes by the ad group and does not read
// them.
void AdvertisementController::SetAdmobRatios(float androidRatio, float iosRatio) {
    AndroidAdmobRatio = androidRatio;
    IOSAdmobRation = iosRatio;
}

// Group 2 uses Vidora for both kinds of ad, group 1 has AdMob units of its own, and group 3 shares
// the default rewarded unit but leaves interstitials to the mediation controller, which is why its
// unit is empty. Any other number, 0 included, gets the default AdMob units.
AdvertisementController::Route AdvertisementController::RouteFor(int group, const AdSettings& ids) {
    switch (group) {
        case 2:
            return {AdNetworkId::Vidora, VIDORA_REWARDED_PLACEMENT, InterstitialPath::Vidora,
                    VIDORA_INTERSTITIAL_PLACEMENT};
        case 3:
            return {AdNetworkId::AdMob, ids.rewardedVideoUnitId, InterstitialPath::Mediation, ""};
        case 1:
            return {AdNetworkId::AdMob, ids.rewardedVideoUnitIdGroup1, InterstitialPath::AdMob,
                    ids.interstitialUnitIdGroup1};
        default:
            return {AdNetworkId::AdMob, ids.rewardedVideoUnitId, InterstitialPath::AdMob, ids.interstitialUnitId};
    }
}

// The order of the tests decides: a reward counts as Finished even if an error text came with it.
// Without a reward, an ad that was not shown or that reports an error is Failed, and one shown
// without error is Skipped.
const char* AdvertisementController::VidoraResultName(const AdShowResult& result) {
    if (result.rewarded) return "Finished";
    if (!result.shown || !result.error.empty()) return "Failed";
    return "Skipped";
}

// Worked out anew at each call, so a changed group takes effect at the next load, query or show.
// Without an adGroup function the group is 0, the default route.
AdvertisementController::Route AdvertisementController::CurrentRoute() const {
    return RouteFor(_links.adGroup ? _links.adGroup() : 0, _links.ids);
}

// The wrapper holds the token weakly, so it does not keep it alive; once OnDestroy has reset
// _alive, the handler is silently dropped.
std::function<void()> AdvertisementController::Guarded(std::function<void()> handler) const {
    return [alive = std::weak_ptr<bool>(_alive), handler = std::move(handler)] {
        if (!alive.expired()) handler();
    };
}

void AdvertisementController::SendAdvertisementEvent(std::string_view state) {
    if (_links.analytics) _links.analytics->SendAdvertisementEvent(state);
}

void AdvertisementController::Start() {
    log::Breadcrumb("AdvertisementController Start");
    if (_links.vidora) {
        _links.vidora->Initialize(_links.ids.vidoraGameId, {});
        _links.vidora->SetMetadata("gdpr", "consent", "true");
    }
    // MatchWithoutAdCount starts at 0 with the controller (its initial value); a count a caller raised before
    // this first frame is kept.
    if (!SdkInitialized && _links.admob) {
        // Makes sure that AdMob is initialised once, even if Start should run again.
        SdkInitialized = true;
        _links.admob->Initialize(_links.ids.admobApplicationId, {});
        log::Breadcrumb("AdMob SDK initialized");
    }
    // The rewarded-video handlers are this controller's Handle… members; each show and load below hands them
    // to the network, guarded so that none runs after the controller is gone.
}

void AdvertisementController::OnDestroy() {
    // Dropped before the slot is destroyed, so a guarded callback set off from here on already
    // finds the controller gone.
    _alive.reset();
    InterstitialAd.Destroy();
}

// Rewarded video.

void AdvertisementController::LoadRewardedVideo() {
    const Route route = CurrentRoute();
    if (route.rewardedNetwork == AdNetworkId::Vidora) {
        log::Breadcrumb("LoadVidoraAdsRewardedVideo");
        // Nothing is requested from Vidora here; whether its video is ready is seen through
        // IsRewardedVideoLoaded.
        return;
    }
    log::Breadcrumb("LoadAdmobRewardedVideo");
    // A video that is already loaded is kept: no new request is made and no VideoLoaded event is
    // sent for it.
    if (!_links.admob || _links.admob->IsLoaded(AdFormat::RewardedVideo, route.rewardedUnit)) return;
    log::Info("RequestRewardedVideo");
    std::weak_ptr<bool> alive = _alive;
    _links.admob->Load(AdFormat::RewardedVideo, route.rewardedUnit, [this, alive](const AdLoadResult& result) {
        if (alive.expired()) return;
        if (result.loaded) {
            HandleRewardBasedVideoLoaded();
        } else {
            HandleRewardBasedVideoFailedToLoad(result.error);
        }
    });
}

bool AdvertisementController::IsRewardedVideoLoaded() const {
    const Route route = CurrentRoute();
    AdNetworkService* network = route.rewardedNetwork == AdNetworkId::Vidora ? _links.vidora : _links.admob;
    // A missing network counts as not loaded. ShowRewardedVideo relies on this: after the check it
    // uses the network's pointer without testing it again.
    return network && network->IsLoaded(AdFormat::RewardedVideo, route.rewardedUnit);
}

void AdvertisementController::ShowRewardedVideo() {
    const Route route = CurrentRoute();
    std::weak_ptr<bool> alive = _alive;
    AdShowHandlers handlers;
    if (route.rewardedNetwork == AdNetworkId::Vidora) {
        log::Breadcrumb("ShowVidoraAdsRewardedVideo");
        // With no video ready the call ends without raising OnRewardedAdClosed, so a caller that
        // waits for that event has to ask IsRewardedVideoLoaded first.
        if (!IsRewardedVideoLoaded()) return;
        handlers.closed = [this, alive](const AdShowResult& result) {
            if (!alive.expired()) OnVidoraRewardedResult(result);
        };
        _links.vidora->Show(AdFormat::RewardedVideo, route.rewardedUnit, std::move(handlers));
        return;
    }
    log::Breadcrumb("ShowAdmobRewardedVideo");
    if (!IsRewardedVideoLoaded()) return;
    // The network reports a single opening, from which both the opened and the started events are
    // sent, in that order.
    handlers.opened = Guarded([this] {
        HandleRewardBasedVideoOpened();
        HandleRewardBasedVideoStarted();
    });
    handlers.leftApplication = Guarded([this] { HandleRewardBasedVideoLeftApplication(); });
    handlers.closed = [this, alive](const AdShowResult& result) {
        if (alive.expired()) return;
        // The reward is raised before the closing, so a listener to OnRewardedAdClosed can rely on
        // the reward having been announced already.
        if (result.rewarded) HandleRewardBasedVideoRewarded(result.rewardAmount, result.rewardType);
        HandleRewardBasedVideoClosed();
    };
    _links.admob->Show(AdFormat::RewardedVideo, route.rewardedUnit, std::move(handlers));
}

void AdvertisementController::OnVidoraRewardedResult(const AdShowResult& result) {
    const std::string name = VidoraResultName(result);
    if (name == "Finished") {
        log::Info("The ad was successfully shown.");
        OnRewardedAdRewarded.Invoke();
    } else if (name == "Skipped") {
        log::Info("The ad was skipped before reaching the end.");
    } else {
        log::Error("The ad failed to be shown.");
    }
    // Raised after all three outcomes, a failure included, so whoever waits for the end of the ad
    // is released; the reward event comes first and only for Finished.
    OnRewardedAdClosed.Invoke();
}

void AdvertisementController::HandleRewardBasedVideoLoaded() {
    log::Breadcrumb("HandleRewardBasedVideoLoaded");
    log::Info("HandleRewardBasedVideoLoaded event received");
    SendAdvertisementEvent("VideoLoaded");
}

// Reports the failure and does not retry; another attempt needs a new call of LoadRewardedVideo.
void AdvertisementController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log::Breadcrumb("HandleRewardBasedVideoFailedToLoad");
    log::Info("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
    SendAdvertisementEvent("VideoFailedToLoad");
}

void AdvertisementController::HandleRewardBasedVideoOpened() {
    log::Breadcrumb("HandleRewardBasedVideoOpened");
    log::Info("HandleRewardBasedVideoOpened event received");
    SendAdvertisementEvent("VideoOpened");
}

void AdvertisementController::HandleRewardBasedVideoStarted() {
    log::Breadcrumb("HandleRewardBasedVideoStarted");
    log::Info("HandleRewardBasedVideoStarted event received");
    SendAdvertisementEvent("VideoStarted");
}

void AdvertisementController::HandleRewardBasedVideoRewarded(int amount, const std::string& type) {
    log::Breadcrumb("HandleRewardBasedVideoRewarded");
    log::Info("HandleRewardBasedVideoRewarded event received for {} {}", amount, type);
    SendAdvertisementEvent("VideoRewarded");
    OnRewardedAdRewarded.Invoke();
}

void AdvertisementController::HandleRewardBasedVideoClosed() {
    log::Breadcrumb("HandleRewardBasedVideoClosed");
    log::Info("HandleRewardBasedVideoClosed event received");
    SendAdvertisementEvent("VideoClosed");
    OnRewardedAdClosed.Invoke();
}

void AdvertisementController::HandleRewardBasedVideoLeftApplication() {
    log::Breadcrumb("HandleRewardBasedVideoLeftApplication");
    log::Info("HandleRewardBasedVideoLeftApplication event received");
    SendAdvertisementEvent("VideoLeftApplication");
}

// Interstitial.

void AdvertisementController::LoadInterstitial() {
    const Route route = CurrentRoute();
    if (route.interstitial == InterstitialPath::Mediation) {
        if (_links.mediation) _links.mediation->LoadInterstitial();
        return;
    }
    if (route.interstitial == InterstitialPath::Vidora) {
        LogAndBreadcrumb("LoadInterstitialVidora");
        // An ad that is already there is announced at once, inside this call, so listeners must be
        // attached before LoadInterstitial is called.
        if (IsInterstitialVideoLoaded()) {
            OnInterstitialAdLoaded.Invoke();
            return;
        }
        log::Info("Not ready");
        StartRoutine(RequestInterstitialVidora());
        return;
    }
    log::Breadcrumb("LoadInterstitialAdmob");
    // A slot that holds a loaded ad is left as it is, and the loaded event is not raised a second
    // time.
    if (!InterstitialAd.Exists() || !InterstitialAd.IsLoaded()) RequestInterstitial(route.interstitialUnit);
}

// Looks once a frame until the ad is ready, with no time limit, then waits one more frame before
// telling the listeners.
Routine AdvertisementController::RequestInterstitialVidora() {
    while (!IsInterstitialVideoLoaded()) co_await NextFrame();
    log::Info("Ready");
    co_await NextFrame();
    OnInterstitialAdLoaded.Invoke();
}

void AdvertisementController::RequestInterstitial(const std::string& unitId) {
    log::Info("RequestInterstitial");
    if (!_links.admob) return;
    InterstitialSlot::Handlers handlers;
    // These handlers hold a bare this without the token, so the slot must not call them once
    // OnDestroy has destroyed it.
    handlers.loaded = [this] { OnAdmobInterstitialAdLoaded(); };
    handlers.opening = [this] { OnAdmobInterstitialAdOpened(); };
    handlers.closed = [this] { OnAdmobInterstitialAdClosed(); };
    // A failed load is not handled on this path: the callers' next load request starts a new attempt.
    InterstitialAd.Create(*_links.admob, unitId, std::move(handlers));
    InterstitialAd.Load();
}

void AdvertisementController::OnAdmobInterstitialAdLoaded() {
    log::Breadcrumb("OnAdmobInterstitialAdLoaded");
    // The event is put off to the next frame, so listeners run outside the network's callback.
    // Opening and closing are passed on directly.
    StartRoutine(RaiseInterstitialLoadedNextFrame());
}

Routine AdvertisementController::RaiseInterstitialLoadedNextFrame() {
    co_await NextFrame();
    OnInterstitialAdLoaded.Invoke();
}

void AdvertisementController::OnAdmobInterstitialAdOpened() {
    log::Breadcrumb("OnAdmobInterstitialAdOpened");
    OnInterstitialAdOpened.Invoke();
}

void AdvertisementController::OnAdmobInterstitialAdClosed() {
    log::Breadcrumb("OnAdmobInterstitialAdClosed");
    OnInterstitialAdClosed.Invoke();
}

// Outside the Vidora group the answer comes from the AdMob slot. It says nothing of an ad held by
// the mediation controller.
bool AdvertisementController::IsInterstitialVideoLoaded() const {
    if (IsVidoraGroup())
        return _links.vidora && _links.vidora->IsLoaded(AdFormat::Interstitial, VIDORA_INTERSTITIAL_PLACEMENT);
    return InterstitialAd.Exists() && InterstitialAd.IsLoaded();
}

void AdvertisementController::ShowInterstitial() {
    const Route route = CurrentRoute();
    if (route.interstitial == InterstitialPath::Mediation) {
        if (_links.mediation) {
            _links.mediation->ShowInterstitial();
        } else {
            // With a mediation controller the flag is not touched here; it is set only when there
            // is none to pass the call to.
            IsFirstInterstitialShown = true;
        }
        return;
    }
    if (route.interstitial == InterstitialPath::Vidora) {
        LogAndBreadcrumb("ShowInterstitialVideoVidora");
        IsFirstInterstitialShown = true;
        if (!IsInterstitialVideoLoaded()) return;
        log::Info("Ready and Show");
        SendAdvertisementEvent("Show Interstitial Video");
        // No handlers are passed, so a Vidora interstitial raises neither the opened nor the
        // closed event.
        _links.vidora->Show(AdFormat::Interstitial, VIDORA_INTERSTITIAL_PLACEMENT, {});
        return;
    }
    log::Breadcrumb("ShowInterstitialVideoAdmob");
    // Set before the test below, so the flag records the first attempt, even when no ad was ready
    // to be shown.
    IsFirstInterstitialShown = true;
    if (!IsInterstitialVideoLoaded()) return;
    SendAdvertisementEvent("Show Interstitial Video");
    InterstitialAd.Show();
}

// Banner.

void AdvertisementController::LoadBanner() {
    const float width = _links.screenWidth ? _links.screenWidth() : 0;
    log::Info("RequestBanner {} {}", width, _links.originalScreenWidth);
    const float dpi = _links.screenDpi ? _links.screenDpi() : 0;
    // Guards the division below, as the density may be unknown and then counts as 0.
    if (dpi > 0) {
        log::Info("DPI: {}", dpi);
        // For the log only; the banner request does not use it. A width of 1080 at 420 dpi gives
        // 1080 * 94500 / (420 * 810) = 300, and fractions are cut off.
        log::Info("calculatedBannerWidth: {}",
                  static_cast<long long>(_links.originalScreenWidth * 94500 / (dpi * 810)));
    }
    if (!_links.admob) return;
    // Tells HideBanner that there is something to hide. The loaded flag is cleared with it and
    // comes back only when the network reports success, so after a failed load ShowBanner does
    // nothing.
    _bannerRequested = true;
    _isBannerLaoded = false;
    std::weak_ptr<bool> alive = _alive;
    _links.admob->Load(AdFormat::Banner, _links.ids.bannerUnitId, [this, alive](const AdLoadResult& result) {
        if (alive.expired() || !result.loaded) return;
        log::Breadcrumb("HandleOnAdLoaded");
        _isBannerLaoded = true;
    });
    // The banner is made hidden: it is on screen only between ShowBanner and HideBanner.
    _links.admob->HideBanner(_links.ids.bannerUnitId);
}

void AdvertisementController::ShowBanner() {
    if (!_isBannerLaoded || !_links.admob) return;
    // One load allows one showing: after this, ShowBanner does nothing until a load has succeeded
    // again, even if the banner was hidden in the meantime.
    _isBannerLaoded = false;
    _links.admob->Show(AdFormat::Banner, _links.ids.bannerUnitId, {});
}

void AdvertisementController::HideBanner() {
    if (_bannerRequested && _links.admob) _links.admob->HideBanner(_links.ids.bannerUnitId);
}

}  // namespace zk
