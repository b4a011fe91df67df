#pragma once
// The three-tier interstitial mediation of advertising group 3: a waterfall of interstitial units tried
// from the best-paying tier down. No ad network exists yet, so loading is a hook and nothing is ever
// loaded; a show attempt is still recorded on the advertising controller, as the real one does.
//
// A component of the controller hub. Main thread only.

#include "engine/core/component.h"

namespace zk {

class AdvertisementController;

class MediationController : public Component {
  public:
    // Recorded on every show attempt; the hub sets it. May be null (tools, tests).
    AdvertisementController* Advertisement = nullptr;

    // Hook: starts a waterfall over the three tiers when no tier holds a loaded ad (0 today).
    void LoadInterstitial();
    // Sets the advertising controller's IsFirstInterstitialShown; then (hook) shows the loaded tier's ad and
    // starts loading the next. With nothing loaded nothing is shown.
    void ShowInterstitial();
    // The tier holding a loaded ad, 1 to 3, or 0 when none does (always 0 until a network exists).
    int LoadedTier() const { return 0; }
};

}  // namespace zk
