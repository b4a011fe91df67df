#pragma once
// In-app purchases: six gold packs and the removal of advertisements, bought through the platform's
// purchase service (VidoraIAPWrapper). A delivered gold pack's receipt is queued in the player record at
// once (flushed), so a paid purchase survives the app dying; a loop validates the queue with the backend,
// first purchase first, one at a time and 2 s apart, and takes the backend's gold total. The ad removal is
// granted on the device.
//
// A component of the controller hub. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/store_products.h"
#include "common/wire/economy_dto.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/platform/purchase_service.h"

namespace zk {

class AnalyticsController;
class NetworkController;
class UserController;
class VidoraIAPWrapper;

// A product of the game's store.
struct GameProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    // "gold" for the gold packs; empty for the ad removal.
    std::string itemType;
};

class PurchaseController : public Component {
  public:
    static constexpr const char* ProductRemoveAdsId = store_products::REMOVE_ADS;
    static constexpr const char* ProductGold1Id = store_products::GOLD_1;
    static constexpr const char* ProductGold2Id = store_products::GOLD_2;
    static constexpr const char* ProductGold3Id = store_products::GOLD_3;
    static constexpr const char* ProductGold4Id = store_products::GOLD_4;
    static constexpr const char* ProductGold5Id = store_products::GOLD_5;
    static constexpr const char* ProductGold6Id = store_products::GOLD_6;
    static constexpr int GOLD_PACKS = 6;
    static constexpr double REQUEST_LOOP_PAUSE_SECONDS = 2;
    // The id of gold pack `type` (1..6); empty for any other value.
    static std::string GoldProductId(int type);

    // Whom the controller calls; the hub sets them before Init. All must outlive the controller.
    struct Links {
        NetworkController* network = nullptr;
        UserController* user = nullptr;
        AnalyticsController* analytics = nullptr;
        PurchaseService* service = nullptr;
    };
    void SetLinks(Links links) { _links = links; }

    std::map<std::string, GameProduct> Products;

    Event<bool> OnRemoveAdsSuccess;
    // The purchase service is ready (raised once per process, by the hub that started the service).
    Event<> OnStoreInitialized;
    Event<> OnPurchaseValidationBegin;
    // The backend's status and the gold gained (SUCCESSFUL) or 0.
    Event<PurchaseStatus, int> OnPurchaseValidationEnd;

    PurchaseController();
    ~PurchaseController() override;

    // Fills the products, starts the purchase service through the wrapper and the validation loop. Start-up
    // calls it once the player is logged in; later calls do nothing.
    void Init();
    // Buys gold pack `type` (1..6); other values do nothing.
    void BuyGold(int type);
    void BuyRemoveAds();
    // A purchase the service delivered: the ad removal is granted, a gold pack queued for validation.
    void ProcessPurchase(const GameProduct& product, const std::string& receipt);
    bool IsStoreInitialized() const;
    // The service's product (its localized price text); none before the store is ready or for an unknown id.
    std::optional<StoreProduct> GetProduct(const std::string& id) const;
    void RestorePurchases();
    // A validation request is in flight.
    bool IsProcessing() const { return _isProcessing; }

  private:
    void InitProducts();
    Routine PurchaseRequestLoop();
    void OnPurchaseRequestComplete(const PurchaseRequestDTO& request, const PurchaseResponseDTO& answer);

    Links _links;
    std::unique_ptr<VidoraIAPWrapper> _vidoraIAPWrapper;
    Subscription _wrapperReady;
    bool _isProcessing = false;
};

}  // namespace zk
