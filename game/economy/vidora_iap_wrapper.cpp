/*
 * Passes calls from the controller down to the purchase service and the service's callbacks back
 * up. Purchases and restores are requests without a direct result: the buying methods check that
 * the service is ready, then return, and a delivery comes in later through ProcessPurchase, which
 * looks the id up in the controller's Products. That map therefore has to be filled before the
 * wrapper is constructed.
 */
#include "game/economy/vidora_iap_wrapper.h"

#include "engine/core/log.h"
#include "game/economy/purchase_controller.h"

namespace zk {
namespace {

constexpr const char* PLATFORM_NAME =
#if defined(__ANDROID__)
    "Android";
#elif defined(__APPLE__)
    "OSXPlayer";
#elif defined(_WIN32)
    "WindowsPlayer";
#else
    "LinuxPlayer";
#endif

}  // namespace

VidoraIAPWrapper::VidoraIAPWrapper(PurchaseController& purchaseController, PurchaseService& service)
    : _purchaseController(purchaseController), _service(service) {
    if (_service.IsInitialized()) {
        _service.SetListener(this);
        return;
    }
    std::vector<ProductDefinition> definitions;
    for (const auto& [id, product] : _purchaseController.Products) definitions.push_back({id, product.type});
    log::Debug("InitializePurchasing");
    _service.Initialize(std::move(definitions), this);
}

// The service lives on and would otherwise call a destroyed listener. A replacement wrapper must
// be made after this one is gone, or this null would unhook it.
VidoraIAPWrapper::~VidoraIAPWrapper() {
    _service.SetListener(nullptr);
}

void VidoraIAPWrapper::OnInitialized() {
    log::Info("OnInitialized: PASS");
    OnVidoraIAPWrapperReady.Invoke();
}

void VidoraIAPWrapper::OnInitializeFailed(InitializationFailureReason reason) {
    log::Info("OnInitializeFailed InitializationFailureReason:{}", ToString(reason));
}

void VidoraIAPWrapper::BuyProductID(std::string_view productId) {
    if (!IsInitialized()) {
        log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    auto product = _service.GetProduct(productId);
    // A refusal is only logged; the caller gets no signal that nothing was started.
    if (!product || !product->availableToPurchase) {
        log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    log::Info("Purchasing product asychronously: '{}'", productId);
    _service.Purchase(productId);
}

void VidoraIAPWrapper::ProcessPurchase(const std::string& productId, const std::string& receipt) {
    // The controller's own entry decides what is granted, because its itemType is not part of the
    // service's data. An id without an entry grants nothing.
    auto it = _purchaseController.Products.find(productId);
    if (it == _purchaseController.Products.end()) {
        log::Info("ProcessPurchase: FAIL. Unrecognized product: '{}'", productId);
        return;
    }
    log::Info("ProcessPurchase: PASS. Product: '{}'", productId);
    _purchaseController.ProcessPurchase(it->second, receipt);
}

void VidoraIAPWrapper::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
    log::Info("OnPurchaseFailed: FAILED. Product: '{}'", productId);
    log::Debug("purchase failure reason {}", ToString(reason));
}

void VidoraIAPWrapper::RestorePurchases() {
    if (!IsInitialized()) {
        log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!_service.SupportsRestore()) {
        log::Info("RestorePurchases FAIL. Not supported on this platform. Current = {}", PLATFORM_NAME);
        return;
    }
    log::Info("RestorePurchases started ...");
    // The callback captures nothing, so it can still run after the wrapper is destroyed. Its
    // result is only logged.
    _service.RestoreTransactions([](bool result) {
        log::Info("RestorePurchases continuing: {}. If no further messages, no purchases available to restore.",
                  result ? "True" : "False");
    });
}

}  // namespace zk
