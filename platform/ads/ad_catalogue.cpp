/*
 * Turns the ad settings into a list of networks with their units, and finds a network by name or a
 * unit by id, comparing exactly. The lookups return pointers into the list they search, or null,
 * so the list must stay alive and unchanged while a result is in use.
 */
#include "platform/ads/ad_catalogue.h"

#include "platform/ads/ads_settings.h"

namespace zk::platform {

const ServedUnit* ServedNetwork::Find(std::string_view unitId) const {
    for (const auto& unit : units)
        if (unit.id == unitId) return &unit;
    return nullptr;
}

std::vector<ServedNetwork> ServedNetworks(const AdNetworksSettings& settings) {
    const AdSettings& ids = settings.identifiers;
    ServedNetwork admob{"admob", ids.admobApplicationId, false, settings.admobSkipAfterSeconds, {}};
    // Several units may share a format. An id that is empty in the settings is still listed.
    admob.units = {{ids.bannerUnitId, "banner"},
                   {ids.rewardedVideoUnitId, "rewardedVideo"},
                   {ids.rewardedVideoUnitIdGroup1, "rewardedVideo"},
                   {ids.interstitialUnitId, "interstitial"},
                   {ids.interstitialUnitIdGroup1, "interstitial"},
                   {ids.mediationTier1UnitId, "interstitial"},
                   {ids.mediationTier2UnitId, "interstitial"},
                   {ids.mediationTier3UnitId, "interstitial"}};
    ServedNetwork vidora{"vidora", ids.vidoraGameId, true, settings.vidoraSkipAfterSeconds, {}};
    // These unit ids are fixed names, not settings; "video" is served as an interstitial.
    vidora.units = {{"video", "interstitial"}, {"rewardedVideo", "rewardedVideo"}};
    return {admob, vidora};
}

const ServedNetwork* FindNetwork(const std::vector<ServedNetwork>& networks, std::string_view name) {
    for (const auto& network : networks)
        if (network.name == name) return &network;
    return nullptr;
}

// Accepts exactly the formats used in ServedNetworks, case included; a new format there has to be
// added here.
bool IsAdFormat(std::string_view format) {
    return format == "rewardedVideo" || format == "interstitial" || format == "banner";
}

}  // namespace zk::platform
