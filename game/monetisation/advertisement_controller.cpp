/*
 * Answers each load, show or hide request with a debug line alone, so callers must not wait for an
 * event before moving on. The only state changed here is the two admob rates and the
 * first-interstitial flag.
 */
#include "game/monetisation/advertisement_controller.h"

#include "engine/core/log.h"

namespace zk {

// Both rates are static, so they outlast a hub restart until the next call replaces them.
void AdvertisementController::SetAdmobRatios(float androidRatio, float iosRatio) {
    AndroidAdmobRatio = androidRatio;
    IOSAdmobRation = iosRatio;
}

void AdvertisementController::LoadRewardedVideo() {
    log::Debug("Advertising hook LoadRewardedVideo");
}

void AdvertisementController::ShowRewardedVideo() {
    log::Debug("Advertising hook ShowRewardedVideo: nothing loaded");
}

void AdvertisementController::LoadInterstitial() {
    log::Debug("Advertising hook LoadInterstitial");
}

void AdvertisementController::ShowInterstitial() {
    IsFirstInterstitialShown = true;
    log::Debug("Advertising hook ShowInterstitial: nothing loaded");
}

void AdvertisementController::LoadBanner() {
    log::Debug("Advertising hook LoadBanner");
}
void AdvertisementController::ShowBanner() {
    log::Debug("Advertising hook ShowBanner");
}
void AdvertisementController::HideBanner() {
    log::Debug("Advertising hook HideBanner");
}

}  // namespace zk
