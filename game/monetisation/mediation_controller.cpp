/*
 * Loads interstitials as a waterfall: tier 1 is asked first, and each failure asks the next tier
 * until one loads or the last fails. _isLoading keeps a second run from starting meanwhile, and
 * _loadedTear holds the tier that loaded, 0 for none. Slot notifications are passed on to the
 * advertisement controller, and a show clears _loadedTear so that the next load request can start
 * a new run.
 */
#include "game/monetisation/mediation_controller.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/monetisation/analytics_controller.h"

namespace zk {
namespace {

// Writes the tier's notification name to the engine's log and the crash reporter's breadcrumbs.
void TierLine(int tier, const char* what) {
    const std::string line = fmt::format("OnTier{}Interstitial{}", tier, what);
    log::Info("{}", line);
    log::Breadcrumb(line);
}

}  // namespace

void MediationController::Init(Links links) {
    _links = std::move(links);
}

void MediationController::OnDestroy() {
    // The slots' handlers capture a bare this, so they must be silenced before the controller
    // goes.
    for (int tier = 1; tier <= TIER_COUNT; ++tier) Tier(tier).Destroy();
}

InterstitialSlot& MediationController::Tier(int tier) {
    if (tier == 1) return _interstitialAdTier1;
    if (tier == 2) return _interstitialAdTier2;
    return _interstitialAdTier3;
}

void MediationController::LoadInterstitial() {
    log::Info("Mediation LoadInterstitial--");
    if (_loadedTear == 0) LoadMediationInterstitial();
}

void MediationController::LoadMediationInterstitial() {
    if (_isLoading) return;
    _isLoading = true;
    log::Info("LoadMediationInterstitial");
    RequestTier(1);
}

void MediationController::RequestTier(int tier) {
    log::Info("RequestTier{}Interstitial", tier);
    // Without a network the calls nest through the tiers to the last one, which clears _isLoading.
    if (!_links.admob) {
        // No network to ask: the tier fails as a network without fill would.
        OnTierFailedToLoad(tier);
        return;
    }
    InterstitialSlot::Handlers handlers;
    handlers.loaded = [this, tier] { OnTierLoaded(tier); };
    handlers.failedToLoad = [this, tier](const std::string&) { OnTierFailedToLoad(tier); };
    handlers.opening = [this, tier] { OnTierOpened(tier); };
    handlers.closed = [this, tier] { OnTierClosed(tier); };
    InterstitialSlot& slot = Tier(tier);
    // Tiers count from 1 and units from 0, so tier 1 takes tierUnits[0].
    slot.Create(*_links.admob, _links.tierUnits[tier - 1], std::move(handlers));
    slot.Load();
}

void MediationController::OnTierLoaded(int tier) {
    TierLine(tier, "Loaded");
    if (_links.advertisement) _links.advertisement->OnAdmobInterstitialAdLoaded();
    // From here LoadInterstitial starts nothing until a show sets this back to 0.
    _loadedTear = tier;
    _isLoading = false;
}

void MediationController::OnTierOpened(int tier) {
    TierLine(tier, "Opened");
    if (_links.advertisement) _links.advertisement->OnAdmobInterstitialAdOpened();
}

void MediationController::OnTierClosed(int tier) {
    TierLine(tier, "Closed");
    if (_links.advertisement) _links.advertisement->OnAdmobInterstitialAdClosed();
}

void MediationController::OnTierFailedToLoad(int tier) {
    TierLine(tier, "FailedToLoad");
    if (tier < TIER_COUNT) {
        // _isLoading stays set, since the next tier belongs to the same run.
        RequestTier(tier + 1);
        return;
    }
    // The last tier failed: the waterfall is over, so that a later request may run it again.
    _isLoading = false;
}

void MediationController::ShowInterstitial() {
    log::Info("Mediation ShowInterstitial");
    log::Breadcrumb("Mediation ShowInterstitial");
    if (_links.advertisement) _links.advertisement->IsFirstInterstitialShown = true;
    for (int tier = 1; tier <= TIER_COUNT; ++tier) {
        // The recorded tier must also still be loaded according to the network.
        if (_loadedTear != tier || !Tier(tier).IsLoaded()) continue;
        log::Info("Mediation ShowInterstitial {}", tier);
        if (_links.analytics) _links.analytics->SendAdvertisementEvent("Show Interstitial Video");
        Tier(tier).Show();
        break;
    }
    // Cleared even when nothing was shown; otherwise an ad that is no longer loaded would block
    // every later load.
    _loadedTear = 0;
}

}  // namespace zk
