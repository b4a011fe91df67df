#pragma once
// The thin adapter between PurchaseController and the platform's purchase service: starts the service once
// per process with the game's products, buys by product id, hands delivered purchases to the controller and
// asks for restores, writing a log line for each step.
//
// The service outlives hubs; a wrapper made after a restart does not initialise it again but takes over as
// its listener, so purchases delivered from then on reach the live controller. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/platform/purchase_service.h"

namespace zk {

class PurchaseController;

class VidoraIAPWrapper final : public PurchaseListener {
  public:
    // Both must outlive the wrapper.
    VidoraIAPWrapper(PurchaseController& purchaseController, PurchaseService& service);
    ~VidoraIAPWrapper() override;
    VidoraIAPWrapper(const VidoraIAPWrapper&) = delete;
    VidoraIAPWrapper& operator=(const VidoraIAPWrapper&) = delete;

    Event<> OnVidoraIAPWrapperReady;

    bool IsInitialized() const { return _service.IsInitialized(); }
    void BuyProductID(std::string_view productId);
    void RestorePurchases();
    std::optional<StoreProduct> GetProduct(std::string_view productId) const { return _service.GetProduct(productId); }

    // The service's answers.
    void OnInitialized() override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    void ProcessPurchase(const std::string& productId, const std::string& receipt) override;
    void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;

  private:
    PurchaseController& _purchaseController;
    PurchaseService& _service;
};

}  // namespace zk
