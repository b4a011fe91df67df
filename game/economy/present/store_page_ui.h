#pragma once
// The store page's prices: the six gold packs' price labels and the ad removal's, filled with the purchase
// service's localized texts as soon as the store is ready. Until then, and for good when the platform
// cannot be reached, the labels say "Unavailable" and a notice says the store is not available, so the
// player never sees prices that are not the store's.
//
// Main thread only.

#include <array>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;
class PurchaseController;
class Text;

class StorePageUI : public Component {
  public:
    static constexpr const char* UNAVAILABLE_PRICE = "Unavailable";

    // Scene references: the price labels of "zipkart.gold1" … "zipkart.gold6", the ad removal's, and the
    // notice shown while the store is not ready.
    std::array<Ref<Text>, 6> GoldPriceTexts;
    // The packs' captions, given the store's product titles (the amounts the store sells) when filled.
    std::array<Ref<Text>, 6> GoldTitleTexts;
    Ref<Text> RemoveAdsPriceText;
    Ref<GameObject> StoreUnavailableNotice;
    // Set by the scene code; outlives the page (a hub controller). Null: the store stays unavailable.
    PurchaseController* Purchases = nullptr;

    void Start() override;

    bool IsFilled() const { return _filled; }

  private:
    // Fills every label from the service; stops at the first product it does not know (logged), leaving
    // the rest as they are.
    void FillPrices();

    Subscription _storeInitialized;
    bool _filled = false;
};

}  // namespace zk
