/*
 * Represents one interstitial as a shared token that owns its handlers. Load and Show give the
 * network callbacks holding only weak references, so once Destroy or a new Create drops the token,
 * late answers find nothing to call.
 */
#include "game/monetisation/interstitial_slot.h"

#include "engine/platform/ad_network_service.h"

namespace zk {

void InterstitialSlot::Create(AdNetworkService& network, std::string unitId, Handlers handlers) {
    Destroy();
    _network = &network;
    _unitId = std::move(unitId);
    _token = std::make_shared<Handlers>(std::move(handlers));
}

void InterstitialSlot::Load() {
    if (!_token) return;
    std::weak_ptr<Handlers> object = _token;
    _network->Load(AdFormat::Interstitial, _unitId, [object](const AdLoadResult& result) {
        // Locking keeps the handlers alive through the call, even if one of them destroys or
        // re-creates this slot.
        auto handlers = object.lock();
        if (!handlers) return;
        if (result.loaded) {
            if (handlers->loaded) handlers->loaded();
        } else if (handlers->failedToLoad) {
            handlers->failedToLoad(result.error);
        }
    });
}

bool InterstitialSlot::IsLoaded() const {
    // The token is tested first because the network pointer is null until Create.
    return _token && _network->IsLoaded(AdFormat::Interstitial, _unitId);
}

void InterstitialSlot::Show() {
    if (!_token) return;
    std::weak_ptr<Handlers> object = _token;
    AdShowHandlers show;
    show.opened = [object] {
        if (auto handlers = object.lock(); handlers && handlers->opening) handlers->opening();
    };
    show.closed = [object](const AdShowResult& result) {
        // An ad that never came on screen never opened, so it does not close either.
        if (!result.shown) return;
        if (auto handlers = object.lock(); handlers && handlers->closed) handlers->closed();
    };
    _network->Show(AdFormat::Interstitial, _unitId, std::move(show));
}

}  // namespace zk
