/*
 * Logs interstitial load and show calls and marks each show attempt on the linked advertising
 * controller.
 */
#include "game/monetisation/mediation_controller.h"

#include "engine/core/log.h"
#include "game/monetisation/advertisement_controller.h"

namespace zk {

void MediationController::LoadInterstitial() {
    log::Info("Mediation LoadInterstitial--");
}

void MediationController::ShowInterstitial() {
    log::Info("Mediation ShowInterstitial");
    log::Breadcrumb("Mediation ShowInterstitial");
    // Without a linked controller the attempt is only logged.
    if (Advertisement) Advertisement->IsFirstInterstitialShown = true;
}

}  // namespace zk
