#pragma once
// What the two ad networks serve, from the game's identifiers in the settings: the first ("admob") an
// application with banner, rewarded-video and interstitial units (the three mediation tiers among them), the
// second ("vidora") a game with the placements "video" (interstitial) and "rewardedVideo", which it keeps
// loaded by itself.

#include <string>
#include <string_view>
#include <vector>

namespace zk::platform {

struct AdNetworksSettings;

struct ServedUnit {
    std::string id;
    // "rewardedVideo", "interstitial" or "banner".
    std::string format;
};

struct ServedNetwork {
    std::string name;
    // The application id (first network) or game id (second) a client initialises with.
    std::string appId;
    // The network loads its placements by itself; the game only asks whether they are ready.
    bool keepsLoaded = false;
    // Seconds before a video may be skipped or an interstitial closed.
    double skipAfterSeconds = 0;
    std::vector<ServedUnit> units;

    const ServedUnit* Find(std::string_view unitId) const;
};

std::vector<ServedNetwork> ServedNetworks(const AdNetworksSettings& settings);
// The network of that name in `networks`, or null.
const ServedNetwork* FindNetwork(const std::vector<ServedNetwork>& networks, std::string_view name);
bool IsAdFormat(std::string_view format);

}  // namespace zk::platform
