/*
 * Runs the store's purchase flow over PlatformClient and reports to a single listener. Initialize
 * fetches the catalogue, and only after that do purchases and restores reach the platform. A
 * purchase takes three steps: its start at the platform, the player's choice on the sheet, then
 * Confirm, whose status decides between delivery, failure and waiting for a late delivery. Late
 * and left-over transactions come in through FetchPending, and Deliver hands them on. Callbacks
 * given to the PlatformClient use the service without a check, because the client is a member and
 * drops its answers once destroyed.
 */
#include "engine/platform/platform_purchase_service.h"

#include "engine/platform/purchase_sheet.h"

namespace zk {
namespace {

constexpr double CONNECT_TIMEOUT_SECONDS = 5;
constexpr double TIMEOUT_SECONDS = 15;

// "AlreadyOwned" is folded into ProductUnavailable; a missing reason or one this code does not
// know ends as Unknown.
PurchaseFailureReason ReasonOf(const std::string& text) {
    if (text == "ProductUnavailable" || text == "AlreadyOwned") return PurchaseFailureReason::ProductUnavailable;
    if (text == "PaymentDeclined") return PurchaseFailureReason::PaymentDeclined;
    return PurchaseFailureReason::Unknown;
}

// A missing key and a value that is not a string both come back empty, so callers test for empty
// instead of handling type errors.
std::string TextOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

PlatformPurchaseService::PlatformPurchaseService(std::string baseUrl, std::string account, HttpClient& http,
                                                 PurchaseSheet& sheet, AnswerQueue& answers)
    : _platform(std::move(baseUrl), "store", http, {CONNECT_TIMEOUT_SECONDS, TIMEOUT_SECONDS}),
      _account(std::move(account)),
      _sheet(sheet),
      _answers(answers) {}

PlatformPurchaseService::~PlatformPurchaseService() {
    *_alive = false;
}

// The listener is replaced on every call, the products only when a start really begins. A call
// during a running start sends nothing, and its listener gets the outcome of that start.
void PlatformPurchaseService::Initialize(std::vector<ProductDefinition> products, PurchaseListener* listener) {
    _listener = listener;
    // Initialised once per process; a failed start may be tried again.
    if (_state != State::Idle) return;
    _state = State::Initializing;
    _definitions = std::move(products);
    _platform.Post("store/catalogue", Json::object(),
                   [this](const std::optional<Json>& answer) { OnCatalogue(answer); });
}

// Keeps the products that are both defined and offered: with "a" and "b" defined and "b" and "c"
// in the answer, only "b" stays. The type comes from the definition, the texts from the platform;
// of two entries with the same id the later one wins.
void PlatformPurchaseService::OnCatalogue(const std::optional<Json>& answer) {
    _products.clear();
    if (answer && answer->contains("products") && (*answer)["products"].is_array()) {
        for (const auto& item : (*answer)["products"]) {
            if (!item.is_object()) continue;
            const std::string id = TextOf(item, "id");
            for (const auto& definition : _definitions) {
                if (definition.id != id) continue;
                StoreProduct product;
                product.id = id;
                product.type = definition.type;
                product.title = TextOf(item, "title");
                product.localizedPriceString = TextOf(item, "price");
                // Without a price text GetProduct still finds the product, but Purchase refuses
                // it.
                product.availableToPurchase = !product.localizedPriceString.empty();
                _products[id] = product;
            }
        }
    }
    if (!answer || _products.empty()) {
        // Back to Idle before the listener is told, so it can call Initialize again from inside
        // OnInitializeFailed.
        _state = State::Idle;
        auto reason = answer ? InitializationFailureReason::NoProductsAvailable
                             : InitializationFailureReason::PurchasingUnavailable;
        if (_listener) _listener->OnInitializeFailed(reason);
        return;
    }
    _state = State::Initialized;
    if (_listener) _listener->OnInitialized();
    // Purchases an earlier run paid for and did not finish (killed between delivery and taking it).
    FetchPending(false);
}

std::optional<StoreProduct> PlatformPurchaseService::GetProduct(std::string_view id) const {
    auto it = _products.find(id);
    if (it == _products.end()) return std::nullopt;
    return it->second;
}

// Goes through the queue so that Purchase returns before the listener hears of the failure. The
// queue outlives the service, hence the weak pointer; the listener is read only when the answer
// runs, so one set in the meantime gets it.
void PlatformPurchaseService::Fail(const std::string& productId, PurchaseFailureReason reason) {
    _answers.Post([this, alive = std::weak_ptr<bool>(_alive), productId, reason] {
        if (!alive.expired() && _listener) _listener->OnPurchaseFailed(productId, reason);
    });
}

void PlatformPurchaseService::Purchase(std::string_view productIdView) {
    const std::string productId(productIdView);
    if (!IsInitialized()) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    auto product = GetProduct(productId);
    if (!product || !product->availableToPurchase) return Fail(productId, PurchaseFailureReason::ProductUnavailable);
    // Checked last, so an unknown product is reported as unavailable even while another purchase
    // runs.
    if (_purchasing) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    // Held until the platform has answered the sheet's choice. A path that ends the purchase
    // without clearing it would make later ones fail with ExistingPurchasePending.
    _purchasing = true;
    _platform.Post("store/purchase", Json{{"account", _account}, {"productId", productId}},
                   [this, productId](std::optional<Json> answer) {
                       const std::string purchaseId = answer ? TextOf(*answer, "purchaseId") : std::string();
                       if (purchaseId.empty()) {
                           // Cleared before the listener is told, so it can start the next
                           // purchase from its callback.
                           _purchasing = false;
                           if (_listener) {
                               _listener->OnPurchaseFailed(productId,
                                                           answer ? ReasonOf(TextOf(*answer, "reason"))
                                                                  : PurchaseFailureReason::PurchasingUnavailable);
                           }
                           return;
                       }
                       PurchaseSheetRequest sheet{TextOf(*answer, "title"), TextOf(*answer, "price"), _account};
                       std::weak_ptr<bool> alive = _alive;
                       // The sheet outlives the service, so the player's choice can arrive after
                       // the service is gone; unlike the client's callbacks, this one must check
                       // for itself.
                       _sheet.Show(sheet, [this, alive, purchaseId, productId](bool buy) {
                           if (!alive.expired()) Confirm(purchaseId, productId, buy);
                       });
                   });
}

// A refusal on the sheet is sent to the platform too, with `buy` false. A failure is reported
// under the product id asked for, a delivery under the one in the answer.
void PlatformPurchaseService::Confirm(const std::string& purchaseId, const std::string& productId, bool buy) {
    _platform.Post("store/confirm", Json{{"purchaseId", purchaseId}, {"buy", buy}},
                   [this, productId, buy](std::optional<Json> answer) {
                       _purchasing = false;
                       const std::string status = answer ? TextOf(*answer, "status") : std::string();
                       if (status == "delivered") {
                           Deliver(TextOf(*answer, "transactionId"), TextOf(*answer, "productId"),
                                   TextOf(*answer, "receipt"));
                       } else if (status == "pending") {
                           // Counted before looking: if a polling loop already runs, FetchPending
                           // returns at once and the raised count is what keeps that loop going
                           // for this purchase.
                           ++_awaitingLate;
                           FetchPending(true);
                       } else if (status == "cancelled") {
                           if (_listener) _listener->OnPurchaseFailed(productId, PurchaseFailureReason::UserCancelled);
                       } else if (status == "failed") {
                           if (_listener) _listener->OnPurchaseFailed(productId, ReasonOf(TextOf(*answer, "reason")));
                       } else {
                           // The answer was lost: the platform may have delivered it all the same, so look again.
                           if (buy) {
                               ++_awaitingLate;
                               FetchPending(true);
                           } else if (_listener) {
                               _listener->OnPurchaseFailed(productId, PurchaseFailureReason::UserCancelled);
                           }
                       }
                   });
}

// At most one polling loop runs, guarded by `_polling`. With two late purchases `_awaitingLate` is
// 2; a look that finds one lowers it to 1 and the next look follows after PENDING_POLL_SECONDS;
// once the second is found it is 0 and the loop ends. A failed request leaves the count alone, so
// the loop tries again.
void PlatformPurchaseService::FetchPending(bool again) {
    if (again && _polling) return;
    // A single look (`again` false) must not clear the flag of a loop that is already running.
    _polling = _polling || again;
    _platform.Post("store/pending", Json{{"account", _account}}, [this, again](std::optional<Json> answer) {
        if (answer && answer->contains("transactions") && (*answer)["transactions"].is_array()) {
            for (const auto& t : (*answer)["transactions"]) {
                if (!t.is_object()) continue;
                const std::string id = TextOf(t, "transactionId");
                // A transaction whose finish has not reached the platform can be listed again;
                // skipping it here also keeps it from lowering the count for another purchase.
                if (_delivered.count(id)) continue;
                if (_awaitingLate > 0) --_awaitingLate;
                Deliver(id, TextOf(t, "productId"), TextOf(t, "receipt"));
            }
        }
        if (!again) return;
        if (_awaitingLate <= 0) {
            _polling = false;
            return;
        }
        _answers.PostAfter(std::chrono::seconds(PENDING_POLL_SECONDS), [this, alive = std::weak_ptr<bool>(_alive)] {
            if (alive.expired()) return;
            // Must be cleared first, or the guard at the top of FetchPending would end the loop
            // here.
            _polling = false;
            FetchPending(true);
        });
    });
}

void PlatformPurchaseService::Deliver(const std::string& transactionId, const std::string& productId,
                                      const std::string& receipt) {
    // Without a listener nobody would keep the receipt: it stays unfinished for the next run.
    if (!_listener || transactionId.empty() || receipt.empty()) return;
    // Recorded before the listener runs, so a look answered later in this run skips it.
    _delivered.insert(transactionId);
    _listener->ProcessPurchase(productId, receipt);
    // Sent only after ProcessPurchase returns: if the game dies before that, the platform still
    // holds the transaction for the next run. The listener must therefore have kept the receipt by
    // the time it returns.
    _platform.Post("store/finish", Json{{"account", _account}, {"transactionId", transactionId}});
}

// Restored receipts do not pass through Deliver: `_delivered` is not consulted and no finish is
// sent, so the listener can get a receipt it has already had. `done` runs after the last of them.
void PlatformPurchaseService::RestoreTransactions(std::function<void(bool success)> done) {
    if (!IsInitialized()) {
        _answers.Post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    _platform.Post("store/restore", Json{{"account", _account}},
                   [this, done = std::move(done)](std::optional<Json> answer) {
                       // An empty list counts as success; a missing answer or one without the
                       // array does not.
                       bool ok = answer && answer->contains("transactions") && (*answer)["transactions"].is_array();
                       if (ok && _listener) {
                           for (const auto& t : (*answer)["transactions"]) {
                               if (t.is_object())
                                   _listener->ProcessPurchase(TextOf(t, "productId"), TextOf(t, "receipt"));
                           }
                       }
                       if (done) done(ok);
                   });
}

}  // namespace zk
