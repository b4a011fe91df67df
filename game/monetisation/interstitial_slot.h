#pragma once
// One interstitial object of an ad network, as the advertising and mediation controllers hold them: made for
// a unit with its notification handlers, loaded, shown once. Destroying it (or the slot going away) silences
// every notification still on its way, since the network outlives the controllers' hub. Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace zk {

class AdNetworkService;

class InterstitialSlot {
  public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> closed;
    };

    // Destroys the object held, then makes a new one for `unitId` on `network` (which must outlive the slot's
    // notifications' senders: the process's ad network).
    void Create(AdNetworkService& network, std::string unitId, Handlers handlers);
    // Asks the network for an ad (a new ad request).
    void Load();
    bool Exists() const { return _token != nullptr; }
    bool IsLoaded() const;
    // Shows the loaded ad; the opening and closed handlers follow.
    void Show();
    void Destroy() { _token.reset(); }

  private:
    AdNetworkService* _network = nullptr;
    std::string _unitId;
    std::shared_ptr<Handlers> _token;
};

}  // namespace zk
