#pragma once
// One advertising network of the phone platform: rewarded videos, interstitials and banners by unit id,
// with the player's consent. Loads and shows answer later on the main thread, never from inside the call.
// Lives for the whole process.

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
    bool shown = false;
    bool rewarded = false;  // a rewarded video watched to its end
    std::string error;
};

class AdNetworkService {
  public:
    virtual ~AdNetworkService() = default;
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    virtual bool IsInitialized() const = 0;
    // Whether ads may be personalised (the player's consent).
    virtual void SetConsent(bool personalised) = 0;
    virtual void Load(AdFormat format, std::string unitId, std::function<void(AdLoadResult)> done) = 0;
    virtual bool IsLoaded(AdFormat format, std::string_view unitId) const = 0;
    // Shows a loaded ad; `opened` when it is on screen (may be empty), `closed` when it is gone.
    virtual void Show(AdFormat format, std::string unitId, std::function<void()> opened,
                      std::function<void(AdShowResult)> closed) = 0;
    virtual void HideBanner(std::string_view unitId) = 0;
};

}  // namespace zk
