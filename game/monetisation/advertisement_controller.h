#pragma once
// Advertising: interstitials between races, the rewarded video that doubles a race's gold, and a banner that
// no flow shows. The player's advertising group (the player record's VidoraAdsAbStatus) routes each kind to
// one of the two ad networks or, for group 3's interstitials, to the mediation waterfall (Route). The
// callers decide when to show; this controller routes, loads, shows and reports through five events.
//
// A component of the controller hub; MatchWithoutAdCount and IsFirstInterstitialShown start afresh with each
// hub, SdkInitialized lives for the process. The networks outlive the hub: every answer still on its way
// when the controller goes is dropped. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/build_settings.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/platform/ad_network_service.h"
#include "game/monetisation/interstitial_slot.h"

namespace zk {

class AnalyticsController;
class MediationController;

class AdvertisementController : public Component {
  public:
    // Raised only when the network reports it. Loaded: an interstitial is ready (every path; the first
    // network's and the mediation's one frame after the network says so). Opened and closed: the first
    // network's and the mediation's interstitials only. Rewarded: the player earned the reward; closed: the
    // rewarded video is gone, whether it paid or not.
    Event<> OnInterstitialAdLoaded;
    Event<> OnInterstitialAdOpened;
    Event<> OnInterstitialAdClosed;
    Event<> OnRewardedAdRewarded;
    Event<> OnRewardedAdClosed;

    // The two rates of the login answer; no ad decision reads them.
    static inline float AndroidAdmobRatio = 0;
    static inline float IOSAdmobRation = 0;
    // The first network's SDK was initialised in this process (kept across restarts of the hub).
    static inline bool SdkInitialized = false;

    // Races finished since the last interstitial or paid-out rewarded video; the end-of-race page raises
    // and resets it.
    int MatchWithoutAdCount = 0;
    // Set by the first interstitial show attempted in this run, whether or not anything was loaded.
    bool IsFirstInterstitialShown = false;

    // What the controller works with; set by the hub before Start. Unset networks leave the controller
    // without ads (nothing ever loads).
    struct Links {
        AdNetworkService* admob = nullptr;
        AdNetworkService* vidora = nullptr;
        AdSettings ids;
        // UserController::GetVidoraAdsAbStatus.
        std::function<int()> adGroup;
        MediationController* mediation = nullptr;
        AnalyticsController* analytics = nullptr;
        // The screen's width now and its density (0 when it reports none), for the banner's diagnostic line.
        std::function<float()> screenWidth;
        std::function<float()> screenDpi;
        float originalScreenWidth = 0;
    };
    void Init(Links links) { _links = std::move(links); }

    // Which network serves the group's ads.
    enum class InterstitialPath { AdMob, Vidora, Mediation };
    struct Route {
        AdNetworkId rewardedNetwork = AdNetworkId::AdMob;
        // The first network's unit, or the video network's placement.
        std::string rewardedUnit;
        InterstitialPath interstitial = InterstitialPath::AdMob;
        // The first network's unit or the video network's placement; empty for the mediation.
        std::string interstitialUnit;
    };
    static Route RouteFor(int group, const AdSettings& ids);
    static constexpr const char* VIDORA_REWARDED_PLACEMENT = "rewardedVideo";
    static constexpr const char* VIDORA_INTERSTITIAL_PLACEMENT = "video";

    static void SetAdmobRatios(float androidRatio, float iosRatio);

    void Start() override;
    void OnDestroy() override;

    // Rewarded video: the video network keeps its placement loaded by itself; the first network loads the
    // group's unit when none is loaded. A failed load is not tried again here (the next menu visit loads).
    void LoadRewardedVideo();
    bool IsRewardedVideoLoaded() const;
    // With nothing loaded nothing happens and no event follows.
    void ShowRewardedVideo();
    // Interstitial: group 3 through the mediation; the video network raises the loaded event as soon as its
    // placement is ready (at once, or from a poll each frame); the first network requests a new interstitial
    // unless one is loaded and unshown.
    void LoadInterstitial();
    bool IsInterstitialVideoLoaded() const;
    // Sets IsFirstInterstitialShown, then shows the loaded interstitial of the group's path.
    void ShowInterstitial();
    // The banner, which no flow of the game calls.
    void LoadBanner();
    void ShowBanner();
    void HideBanner();

    // The first network's interstitial notifications; the mediation forwards its tiers' into them.
    void OnAdmobInterstitialAdLoaded();
    void OnAdmobInterstitialAdOpened();
    void OnAdmobInterstitialAdClosed();

    // How a video-network rewarded video ended: "Finished", "Skipped" or "Failed".
    static const char* VidoraResultName(const AdShowResult& result);

  private:
    Route CurrentRoute() const;
    bool IsVidoraGroup() const { return CurrentRoute().interstitial == InterstitialPath::Vidora; }
    void RequestInterstitial(const std::string& unitId);
    Routine RequestInterstitialVidora();
    Routine RaiseInterstitialLoadedNextFrame();
    void OnVidoraRewardedResult(const AdShowResult& result);
    void SendAdvertisementEvent(std::string_view state);
    // Runs `handler` only while this controller exists.
    std::function<void()> Guarded(std::function<void()> handler) const;

    // The first network's rewarded-video notifications.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(int amount, const std::string& type);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    Links _links;
    // The first network's interstitial object, or none.
    InterstitialSlot InterstitialAd;
    bool _bannerRequested = false;
    bool _isBannerLaoded = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
