#pragma once
// One advertising network of the phone platform: rewarded videos, interstitials and banners by unit id (or
// placement), with the player's consent given as metadata entries. Loads and shows answer later on the main
// thread, never from inside the call. Lives for the whole process (longer than the game's hub, so answers
// must be guarded by whoever asked).

#include <functional>
#include <string>
#include <string_view>

namespace zk {

// The two networks the game routes between.
enum class AdNetworkId { AdMob = 0, Vidora = 1 };
inline constexpr int AD_NETWORK_COUNT = 2;
std::string_view ToString(AdNetworkId network);

enum class AdFormat { RewardedVideo, Interstitial, Banner };

struct AdLoadResult {
    bool loaded = false;
    std::string error;  // why nothing was loaded
};

struct AdShowResult {
    // The ad was on screen.
    bool shown = false;
    // A rewarded video watched to its end, and the network paid the reward.
    bool rewarded = false;
    // Why the ad did not show or broke off; empty when it ran and was closed or skipped by the player.
    std::string error;
    // The reward the network paid, as its unit defines it.
    int rewardAmount = 0;
    std::string rewardType;
};

// What a show tells as it goes; any may be empty.
struct AdShowHandlers {
    // On screen.
    std::function<void()> opened;
    // The player tapped the ad, which would take them to the advertiser (may come several times).
    std::function<void()> leftApplication;
    // Gone, once; for a banner, when it is hidden.
    std::function<void(AdShowResult)> closed;
};

class AdNetworkService {
  public:
    virtual ~AdNetworkService() = default;
    // `appId`: the game's application id (or game id) at this network. Initialised once per process; a
    // failed start is tried again by the next Initialize or Load.
    virtual void Initialize(std::string appId, std::function<void(bool ready)> done) = 0;
    virtual bool IsInitialized() const = 0;
    // A metadata entry the network keeps for the player ("gdpr", "consent" = "true").
    virtual void SetMetadata(std::string group, std::string key, std::string value) = 0;
    // Loads an ad of `unitId`. A network that keeps its placements loaded by itself needs no Load; it loads
    // them after Initialize and again after each show.
    virtual void Load(AdFormat format, std::string unitId, std::function<void(AdLoadResult)> done) = 0;
    virtual bool IsLoaded(AdFormat format, std::string_view unitId) const = 0;
    // Shows the loaded ad of `unitId` and forgets it; with nothing loaded, `closed` answers with an error.
    virtual void Show(AdFormat format, std::string unitId, AdShowHandlers handlers) = 0;
    virtual void HideBanner(std::string_view unitId) = 0;
};

}  // namespace zk
