/*
 * Turns store deliveries into granted goods. The ad removal is applied directly, while a gold pack
 * is appended to the waiting list in the player record, which PurchaseRequestLoop works through
 * from the front. _isProcessing links the loop to the network callback: the loop sets it before
 * sending and sleeps until OnPurchaseRequestComplete clears it, so one request is open at a time.
 * The links have to be set before Init, which creates the wrapper and starts the loop.
 */
#include "game/economy/purchase_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/economy/purchase_answer.h"
#include "game/economy/vidora_iap_wrapper.h"
#include "game/monetisation/analytics_controller.h"
#include "game/net/network_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

PurchaseController::PurchaseController() = default;
PurchaseController::~PurchaseController() = default;

std::string PurchaseController::GoldProductId(int type) {
    if (type < 1 || type > GOLD_PACKS) return {};
    return "zipkart.gold" + std::to_string(type);
}

void PurchaseController::InitProducts() {
    Products.clear();
    Products[ProductRemoveAdsId] = GameProduct{ProductRemoveAdsId, ProductType::NonConsumable, ""};
    for (int type = 1; type <= GOLD_PACKS; ++type) {
        const std::string id = GoldProductId(type);
        Products[id] = GameProduct{id, ProductType::Consumable, "gold"};
    }
}

void PurchaseController::Init() {
    // The wrapper doubles as the "already started" mark; a second loop would send the same queued
    // purchase twice. Without a service it stays null, so a later Init can still succeed once one
    // is linked.
    if (_vidoraIAPWrapper) return;
    InitProducts();
    if (!_links.service) {
        log::Warning("PurchaseController: no purchase service linked");
        return;
    }
    _vidoraIAPWrapper = std::make_unique<VidoraIAPWrapper>(*this, *_links.service);
    _wrapperReady = _vidoraIAPWrapper->OnVidoraIAPWrapperReady.Subscribe([this] { OnStoreInitialized.Invoke(); });
    StartRoutine(PurchaseRequestLoop());
}

void PurchaseController::BuyGold(int type) {
    const std::string id = GoldProductId(type);
    if (id.empty() || !_vidoraIAPWrapper) return;
    _vidoraIAPWrapper->BuyProductID(id);
}

void PurchaseController::BuyRemoveAds() {
    if (_vidoraIAPWrapper) _vidoraIAPWrapper->BuyProductID(ProductRemoveAdsId);
}

void PurchaseController::RestorePurchases() {
    if (_vidoraIAPWrapper) {
        _vidoraIAPWrapper->RestorePurchases();
    } else {
        log::Info("RestorePurchases FAIL. Not initialized.");
    }
}

bool PurchaseController::IsStoreInitialized() const {
    return _vidoraIAPWrapper && _vidoraIAPWrapper->IsInitialized();
}

std::optional<StoreProduct> PurchaseController::GetProduct(const std::string& id) const {
    if (!_vidoraIAPWrapper) return std::nullopt;
    return _vidoraIAPWrapper->GetProduct(id);
}

void PurchaseController::ProcessPurchase(const GameProduct& product, const std::string& receipt) {
    UserController* user = _links.user;
    if (!user) return;
    if (product.id == ProductRemoveAdsId) {
        // The analytics event is sent only on the first grant, so a restored purchase does not
        // count as a new sale. The success event is raised either way.
        if (!user->IsAdsRemoved() && _links.analytics) _links.analytics->SendPurchaseEvent(product.id);
        user->SetAdsRemoved(true);
        OnRemoveAdsSuccess.Invoke(true);
    } else if (product.itemType == "gold") {
        PurchaseRequestDTO waiting;
        waiting.productId = product.id;
        waiting.receipt = receipt;
        waiting.itemType = "gold";
        // The list is copied, extended and stored back whole; changing the copy alone would not
        // reach the record.
        auto queue = user->GetWaitingPurchaseRequestList();
        queue.push_back(std::move(waiting));
        user->SetWaitingPurchaseRequestList(std::move(queue));
    }
}

Routine PurchaseController::PurchaseRequestLoop() {
    while (true) {
        co_await WaitUntil([this] { return _links.user && !_links.user->GetWaitingPurchaseRequestList().empty(); });
        // A copy, because the list may change before the answer comes, and the callback needs the
        // same product and receipt to find its entry again.
        const PurchaseRequestDTO request = _links.user->GetWaitingPurchaseRequestList().front();
        // Set before the request goes out: an answer given within the call would clear the flag
        // first, and setting it afterwards would leave the loop waiting forever.
        _isProcessing = true;
        OnPurchaseValidationBegin.Invoke();
        if (_links.network) {
            Ref<PurchaseController> self(this);
            _links.network->PurchaseRequest(request.productId, request.receipt,
                                            [self, request](const PurchaseResponseDTO& answer) {
                                                if (self) self->OnPurchaseRequestComplete(request, answer);
                                            });
        } else {
            // Nothing was sent, so no answer will clear the flag; the purchase stays queued and is
            // tried again after the pause.
            _isProcessing = false;
        }
        co_await WaitUntil([this] { return !_isProcessing; });
        co_await WaitSeconds(REQUEST_LOOP_PAUSE_SECONDS);
    }
}

void PurchaseController::OnPurchaseRequestComplete(const PurchaseRequestDTO& request,
                                                   const PurchaseResponseDTO& answer) {
    UserController* user = _links.user;
    // The gain needs the balance from before SetGold: with 500 gold and a successful answer of
    // 1500, the gain is 1000 and the balance becomes 1500.
    const PurchaseAnswerOutcome outcome = DecidePurchaseAnswer(answer, request.itemType, user ? user->GetGold() : 0);
    if (user) {
        if (outcome.sendAnalytics && _links.analytics) _links.analytics->SendPurchaseEvent(request.productId);
        if (outcome.setGold) user->SetGold(*outcome.setGold);
        if (outcome.removeFromQueue) {
            // The purchase that was sent: the first one, unless something took it out meanwhile.
            auto queue = user->GetWaitingPurchaseRequestList();
            auto sent = std::find_if(queue.begin(), queue.end(), [&](const PurchaseRequestDTO& waiting) {
                // The product id alone is not enough, as the same pack can be queued twice with
                // different receipts.
                return waiting.productId == request.productId && waiting.receipt == request.receipt;
            });
            if (sent != queue.end()) {
                queue.erase(sent);
                user->SetWaitingPurchaseRequestList(std::move(queue));
            }
        }
    }
    // Cleared for every outcome, a failed answer included, or the loop would stall. It comes
    // before the event, so handlers already see the new balance and no request in flight.
    _isProcessing = false;
    if (outcome.event) OnPurchaseValidationEnd.Invoke(*outcome.event, outcome.gain);
}

}  // namespace zk
