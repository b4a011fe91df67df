#pragma once
// The store: the catalogue, purchases confirmed on the platform's sheet, signed receipts, the
// transactions a game has not finished yet, and restore of non-consumables per platform account.
//
// JSON over POST, every request naming its platform account:
//   /store/catalogue {}                                    -> {"products": [{id, type, title, price}]}
//   /store/purchase  {"account", "productId"}              -> {"purchaseId", "productId", "title", "price"}
//                                                             or {"status": "failed", "reason"}
//   /store/confirm   {"purchaseId", "buy": bool}           -> {"status": "delivered", "transactionId",
//                                                             "receipt"} | "pending" | "cancelled" |
//                                                             "failed" (with "reason")
//   /store/pending   {"account"}                           -> {"transactions": [{transactionId, productId,
//                                                             receipt}]}
//   /store/finish    {"account", "transactionId"}          -> {"finished": bool}
//   /store/restore   {"account"}                           -> {"transactions": [...]}
// A malformed request gets 400 and changes nothing.

#include <memory>

#include "platform/module.h"
#include "platform/store/store_ledger.h"

namespace zk::platform {

class StoreModule final : public Module {
  public:
    explicit StoreModule(const ModuleContext& context) : _ledger(context), _context(context) {}
    std::string_view Name() const override { return "store"; }
    void Migrate(Database& db) override;
    void Register(server::Router& router) override;

  private:
    StoreLedger _ledger;
    const ModuleContext& _context;
};

}  // namespace zk::platform
