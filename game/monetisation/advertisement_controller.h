#pragma once
// Advertising: interstitials between races, the rewarded video that doubles a race's gold, a banner that
// no flow shows. Routing by the player's advertising group to one of two ad networks or to the mediation
// waterfall belongs here too, but no ad network exists yet: the load and show operations are hooks, and
// nothing is ever loaded, so no ad event is raised. The counters the callers keep are real.
//
// A component of the controller hub; MatchWithoutAdCount and IsFirstInterstitialShown start afresh with
// each hub. Main thread only.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace zk {

class AdvertisementController : public Component {
  public:
    // Raised only by a network's notification (none exists yet).
    Event<> OnInterstitialAdLoaded;
    Event<> OnInterstitialAdOpened;
    Event<> OnInterstitialAdClosed;
    Event<> OnRewardedAdRewarded;
    Event<> OnRewardedAdClosed;

    // The two rates of the login answer; no ad decision reads them.
    static inline float AndroidAdmobRatio = 0;
    static inline float IOSAdmobRation = 0;
    // The ad SDK was initialised in this process (kept across restarts of the hub).
    static inline bool SdkInitialized = false;

    // Races finished since the last interstitial or paid-out rewarded video; the end-of-race page raises
    // and resets it.
    int MatchWithoutAdCount = 0;
    // Set by the first interstitial show attempted in this run, whether or not anything was loaded.
    bool IsFirstInterstitialShown = false;

    static void SetAdmobRatios(float androidRatio, float iosRatio);

    // Hook: loads the group's rewarded video (the video network keeps its own loaded; the other network
    // loads the group's rewarded unit when none is loaded).
    void LoadRewardedVideo();
    // Whether a rewarded video is ready: never, until an ad network exists.
    bool IsRewardedVideoLoaded() const { return false; }
    // Hook: shows the loaded rewarded video and raises OnRewardedAdRewarded / OnRewardedAdClosed from its
    // result. With nothing loaded nothing happens (the case today).
    void ShowRewardedVideo();
    // Hook: loads the group's interstitial (group 3 through the mediation waterfall).
    void LoadInterstitial();
    bool IsInterstitialVideoLoaded() const { return false; }
    // Sets IsFirstInterstitialShown, then (hook) shows the loaded interstitial of the group's network; with
    // nothing loaded nothing is shown and no event follows.
    void ShowInterstitial();
    // Hooks for the banner, which no flow of the game calls.
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
};

}  // namespace zk
