#pragma once
// The store's purchases, kept in the platform database: a purchase is started, confirmed or cancelled on
// the platform's sheet, delivered with a signed receipt (at once or late, as the settings say), and
// finished once the game has taken it. Each delivery has a transaction id of its own. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/module.h"
#include "platform/store/store_settings.h"

namespace zk::platform {

struct StartedPurchase {
    std::string purchaseId;
    const StoreProductSettings* product = nullptr;
};

struct DeliveredTransaction {
    std::string transactionId;
    std::string productId;
    std::string receipt;
};

// What a confirmation came to.
struct ConfirmOutcome {
    enum class Status { Delivered, Pending, Cancelled, Failed, UnknownPurchase };
    Status status = Status::UnknownPurchase;
    std::optional<DeliveredTransaction> transaction;  // when delivered
    std::string reason;                               // when failed
};

class StoreLedger {
  public:
    explicit StoreLedger(const ModuleContext& context) : _context(context) {}

    void Migrate();
    const StoreProductSettings* FindProduct(const std::string& id) const;
    // Starts a purchase waiting for the player's answer; none, with the reason, when the account owns the
    // non-consumable already.
    std::optional<StartedPurchase> Start(const std::string& account, const std::string& productId, std::string* reason);
    // The player's answer on the sheet. Answering a purchase again answers what the first answer made of it
    // (a retry after a lost answer gets the same receipt).
    ConfirmOutcome Confirm(const std::string& purchaseId, bool buy);
    // Delivered, unfinished transactions of the account whose delivery time has come.
    std::vector<DeliveredTransaction> Pending(const std::string& account);
    // Marks a delivered transaction of the account finished; false when it has none of that id.
    bool Finish(const std::string& account, const std::string& transactionId);
    // Every non-consumable the account owns, with its receipt.
    std::vector<DeliveredTransaction> Owned(const std::string& account);

    // The receipt of a delivery: {"payload": P, "signature": S}, P the JSON text of productId,
    // transactionId and purchaseTime, S the Base64 of the Ed25519 signature of P's bytes.
    std::string MakeReceipt(const std::string& productId, const std::string& transactionId,
                            std::int64_t purchaseTime) const;

  private:
    const ModuleContext& _context;
};

}  // namespace zk::platform
