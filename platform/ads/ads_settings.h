#pragma once
// Settings of the ad networks module ("ads" in the platform's settings file): the game's identifiers it
// serves (the same record and defaults as the game's), and each unit's fill rule — the share of loads that
// fill and how long the network takes to answer one — so that tests can make any unit fail or be slow.

#include <string>
#include <vector>

#include "common/build_settings.h"
#include "common/record.h"

namespace zk::platform {

// The fill rule of one unit (an ad unit id, or a placement of the video network: "video", "rewardedVideo").
struct AdUnitRule {
    std::string unit;
    // 0 never fills, 1 always; between, that share of loads at random.
    double fillRate = 1;
    int latencyMilliseconds = 250;
};
ZK_RECORD(AdUnitRule, unit, fillRate, latencyMilliseconds)

struct AdNetworksSettings {
    AdSettings identifiers;
    // The rule of every unit that `units` does not list.
    double fillRate = 1;
    int latencyMilliseconds = 250;
    std::vector<AdUnitRule> units;
    // Seconds of an ad before the player may skip a video or close an interstitial, per network.
    double admobSkipAfterSeconds = 5;
    double vidoraSkipAfterSeconds = 3;

    // The rule for `unit`: its entry in `units`, or the defaults.
    AdUnitRule RuleFor(const std::string& unit) const;
};
ZK_RECORD(AdNetworksSettings, identifiers, fillRate, latencyMilliseconds, units, admobSkipAfterSeconds,
          vidoraSkipAfterSeconds)

bool ValidateAdNetworksSettings(const AdNetworksSettings& settings, std::string* error);

}  // namespace zk::platform
