#pragma once
// The purchase service of zipkart-platform's store: the catalogue with its price texts, purchases the
// player confirms on the platform's sheet, receipts signed by the platform, transactions left unfinished
// (delivered again until the game has taken them), and restore of the platform account's non-consumables.
// Main thread only; answers come through the AnswerQueue, never from inside a call.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/answer_queue.h"
#include "engine/platform/platform_client.h"
#include "engine/platform/purchase_service.h"

namespace zk {

class HttpClient;
class PurchaseSheet;

class PlatformPurchaseService final : public PurchaseService {
  public:
    // `baseUrl` is the platform's address ("http://127.0.0.1:8090/"); `account` the platform account the
    // player is signed in with. `http`, `sheet` and `answers` must outlive the service.
    PlatformPurchaseService(std::string baseUrl, std::string account, HttpClient& http, PurchaseSheet& sheet,
                            AnswerQueue& answers);
    ~PlatformPurchaseService() override;

    void Initialize(std::vector<ProductDefinition> products, PurchaseListener* listener) override;
    void SetListener(PurchaseListener* listener) override { _listener = listener; }
    bool IsInitialized() const override { return _state == State::Initialized; }
    std::optional<StoreProduct> GetProduct(std::string_view id) const override;
    void Purchase(std::string_view productId) override;
    bool SupportsRestore() const override { return true; }
    void RestoreTransactions(std::function<void(bool success)> done) override;

    // Seconds between looks for a purchase the platform delivers late.
    static constexpr int PENDING_POLL_SECONDS = 2;

  private:
    enum class State { Idle, Initializing, Initialized };
    using Json = PlatformClient::Json;
    void OnCatalogue(const std::optional<Json>& answer);
    void Confirm(const std::string& purchaseId, const std::string& productId, bool buy);
    // Asks for delivered, unfinished transactions and delivers them; `again` repeats until none is left
    // waiting (a purchase that arrives late).
    void FetchPending(bool again);
    // Hands one transaction to the listener, then tells the platform it is finished.
    void Deliver(const std::string& transactionId, const std::string& productId, const std::string& receipt);
    void Fail(const std::string& productId, PurchaseFailureReason reason);

    PlatformClient _platform;
    std::string _account;
    PurchaseSheet& _sheet;
    AnswerQueue& _answers;
    PurchaseListener* _listener = nullptr;
    State _state = State::Idle;
    std::vector<ProductDefinition> _definitions;
    std::map<std::string, StoreProduct, std::less<>> _products;
    // A purchase between its start and the platform's answer to the sheet; only one at a time.
    bool _purchasing = false;
    // Late purchases the platform has promised and not yet delivered.
    int _awaitingLate = 0;
    bool _polling = false;
    // Transactions handed to the listener in this run, so a second look cannot deliver them twice.
    std::set<std::string> _delivered;
    // Cleared by the destructor: answers still on their way then do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
