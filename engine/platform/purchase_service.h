#pragma once
// The phone platform's in-app purchase service: a catalogue of products with localized prices, purchases
// confirmed by the player on the platform's own sheet, receipts the backend can verify, and restore of
// permanent products. The game never holds the keys that sign receipts.
//
// Everything is asynchronous: answers reach the listener later, on the main thread, never from inside
// the call that caused them. The service lives for the whole process (a restart of the game's hub keeps
// it); whoever listens hands itself over with SetListener.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

enum class ProductType { Consumable = 0, NonConsumable = 1 };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A product as the service knows it.
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    // The price in the player's currency, ready to show ("$0.99").
    std::string localizedPriceString;
    bool availableToPurchase = false;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    Unknown
};
std::string_view ToString(InitializationFailureReason reason);
std::string_view ToString(PurchaseFailureReason reason);

class PurchaseListener {
  public:
    virtual ~PurchaseListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    // A purchase the service delivers: new, left unfinished by an earlier run, or restored. When this
    // returns the service reports the purchase complete, so the listener must have kept what it needs
    // (a consumable's receipt is queued for the backend before returning).
    virtual void ProcessPurchase(const std::string& productId, const std::string& receipt) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
  public:
    virtual ~PurchaseService() = default;
    // Starts initialisation with the game's products; answers OnInitialized or OnInitializeFailed. Once
    // initialised (or while starting) further calls only change the listener.
    virtual void Initialize(std::vector<ProductDefinition> products, PurchaseListener* listener) = 0;
    // The listener that gets every later answer; null drops them. The listener must outlive its turn.
    virtual void SetListener(PurchaseListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // The product with that id, once initialised; none when the service does not know it.
    virtual std::optional<StoreProduct> GetProduct(std::string_view id) const = 0;
    // Starts the purchase of a known, available product (the platform asks the player to confirm);
    // answers ProcessPurchase or OnPurchaseFailed.
    virtual void Purchase(std::string_view productId) = 0;
    // Whether this platform restores bought products on request (Apple's stores and the desktop do).
    virtual bool SupportsRestore() const = 0;
    // Delivers every permanent product of the platform account through ProcessPurchase, then calls `done`
    // with whether the restore could run.
    virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;
};

}  // namespace zk
