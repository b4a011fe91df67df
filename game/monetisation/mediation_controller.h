#pragma once
// The three-tier interstitial mediation of advertising group 3: a waterfall over three interstitial units
// of the first ad network, tier 1 first, each tried only when the one before failed to load; the first tier
// that loads holds its ad until it is shown. Loaded, opened and closed reach the callers through the
// advertising controller's handlers, so they see the same events as for a single interstitial.
//
// When all three tiers fail the waterfall ends (it is no longer loading), so the next load request starts
// again from tier 1.
//
// A component of the controller hub. Main thread only.

#include <string>

#include "engine/core/component.h"
#include "game/monetisation/interstitial_slot.h"

namespace zk {

class AdNetworkService;
class AdvertisementController;
class AnalyticsController;

class MediationController : public Component {
  public:
    static constexpr int TIER_COUNT = 3;

    struct Links {
        AdNetworkService* admob = nullptr;
        // The tiers' unit ids, tier 1 first.
        std::string tierUnits[TIER_COUNT];
        AdvertisementController* advertisement = nullptr;
        AnalyticsController* analytics = nullptr;
    };
    // Set by the hub before use; without a network nothing ever loads.
    void Init(Links links);

    // Starts a waterfall when no tier holds a loaded ad (an ad already waiting stays, and raises no second
    // loaded event) and none is running.
    void LoadInterstitial();
    // Sets the advertising controller's IsFirstInterstitialShown, shows the loaded tier's ad if it still
    // reports loaded, and in every case forgets which tier held one.
    void ShowInterstitial();

    // The tier holding a loaded ad, 1 to 3, or 0.
    int LoadedTier() const { return _loadedTear; }
    bool IsLoading() const { return _isLoading; }

    void OnDestroy() override;

  private:
    void LoadMediationInterstitial();
    void RequestTier(int tier);
    InterstitialSlot& Tier(int tier);
    void OnTierLoaded(int tier);
    void OnTierOpened(int tier);
    void OnTierClosed(int tier);
    void OnTierFailedToLoad(int tier);

    Links _links;
    InterstitialSlot _interstitialAdTier1;
    InterstitialSlot _interstitialAdTier2;
    InterstitialSlot _interstitialAdTier3;
    int _loadedTear = 0;
    bool _isLoading = false;
};

}  // namespace zk
