/*
 * Puts the store ledger behind HTTP routes. The handlers for purchases and accounts share one
 * path: parse the body, take out the fields, answer with a bad request if one is missing, then
 * make a single ledger call and turn its result into JSON. A refusal by the store, such as a
 * declined payment, is an ordinary answer with a status. The handlers capture `this`, so the
 * module must live as long as the router may call them.
 */
#include "platform/store/store_module.h"

#include "engine/core/log.h"
#include "platform/module_json.h"
#include "platform/service_settings.h"

namespace zk::platform {
namespace {

Json TransactionsJson(const std::vector<DeliveredTransaction>& transactions) {
    // Starting from an explicit array makes an empty result `[]`; a default Json would be written
    // as null.
    Json list = Json::array();
    for (const auto& t : transactions)
        list.push_back({{"transactionId", t.transactionId}, {"productId", t.productId}, {"receipt", t.receipt}});
    return Json{{"transactions", list}};
}

}  // namespace

// The database passed in is not used here, because the ledger reaches it through the module
// context.
void StoreModule::Migrate(Database&) {
    _ledger.Migrate();
}

void StoreModule::Register(server::Router& router) {
    router.Add("/store/catalogue", [this](const server::HttpRequest& request) {
        // No field is needed, but the body must still be an object; `{}` will do.
        if (!Body(request)) return BadRequest("the body must be a JSON object");
        Json products = Json::array();
        for (const auto& p : _context.settings.store.products)
            products.push_back({{"id", p.id}, {"type", p.type}, {"title", p.title}, {"price", p.price}});
        return Answer({{"products", products}});
    });
    router.Add("/store/purchase", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        // The body is tested before it is dereferenced, so an unreadable body and a missing field
        // end in the same bad request below.
        auto account = body ? Text(*body, "account") : std::nullopt;
        auto productId = body ? Text(*body, "productId") : std::nullopt;
        if (!account || !productId) return BadRequest("'account' and 'productId' must be short texts");
        std::string reason;
        auto started = _ledger.Start(*account, *productId, &reason);
        // `reason` is "ProductUnavailable" or "AlreadyOwned" here, as Start sets one of them
        // whenever it returns nothing.
        if (!started) return Answer({{"status", "failed"}, {"reason", reason}});
        log::Info("purchase started product={}", *productId);
        return Answer({{"purchaseId", started->purchaseId},
                       {"productId", started->product->id},
                       {"title", started->product->title},
                       {"price", started->product->price}});
    });
    router.Add("/store/confirm", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto purchaseId = body ? Text(*body, "purchaseId") : std::nullopt;
        // Without a body `purchaseId` is empty as well, so the check below stops at its first part
        // and never reaches `body->end()` or compares the placeholder iterator.
        auto buy = body ? body->find("buy") : Json::iterator{};
        if (!purchaseId || buy == body->end() || !buy->is_boolean())
            return BadRequest("'purchaseId' must be a short text and 'buy' true or false");
        auto outcome = _ledger.Confirm(*purchaseId, buy->get<bool>());
        using Status = ConfirmOutcome::Status;
        switch (outcome.status) {
            case Status::UnknownPurchase:
                return BadRequest("no such purchase");
            case Status::Cancelled:
                return Answer({{"status", "cancelled"}});
            case Status::Failed:
                return Answer({{"status", "failed"}, {"reason", outcome.reason}});
            case Status::Pending:
                return Answer({{"status", "pending"}});
            case Status::Delivered:
                break;
        }
        // Only a delivered outcome gets past the switch, and Confirm fills `transaction` for that
        // status, so it can be dereferenced. A repeated confirmation logs this line again, so the
        // number of lines is not the number of purchases.
        log::Info("purchase delivered product={} transaction={}", outcome.transaction->productId,
                  outcome.transaction->transactionId);
        return Answer({{"status", "delivered"},
                       {"transactionId", outcome.transaction->transactionId},
                       {"productId", outcome.transaction->productId},
                       {"receipt", outcome.transaction->receipt}});
    });
    router.Add("/store/pending", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account") : std::nullopt;
        if (!account) return BadRequest("'account' must be a short text");
        return Answer(TransactionsJson(_ledger.Pending(*account)));
    });
    router.Add("/store/finish", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account") : std::nullopt;
        auto transactionId = body ? Text(*body, "transactionId") : std::nullopt;
        if (!account || !transactionId) return BadRequest("'account' and 'transactionId' must be short texts");
        // An unknown transaction is no error for the caller: it gets `finished` false.
        return Answer({{"finished", _ledger.Finish(*account, *transactionId)}});
    });
    router.Add("/store/restore", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account") : std::nullopt;
        if (!account) return BadRequest("'account' must be a short text");
        return Answer(TransactionsJson(_ledger.Owned(*account)));
    });
}

}  // namespace zk::platform
