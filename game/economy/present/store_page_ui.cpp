/*
 * Fills the store page's labels in two stages: placeholders at once, then the store's own texts
 * when it is ready. Start fills immediately if the store is already initialized, and otherwise
 * waits for one event and drops the subscription.
 */
#include "game/economy/present/store_page_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/text.h"
#include "game/economy/purchase_controller.h"

namespace zk {

void StorePageUI::Start() {
    for (auto& label : GoldPriceTexts)
        if (label) label->text = UNAVAILABLE_PRICE;
    if (RemoveAdsPriceText) RemoveAdsPriceText->text = UNAVAILABLE_PRICE;
    // The placeholders are already in place, so a page without a purchase service simply keeps
    // them.
    if (!Purchases) return;
    if (Purchases->IsStoreInitialized()) {
        FillPrices();
    } else {
        _storeInitialized = Purchases->OnStoreInitialized.Subscribe([this] {
            _storeInitialized.Reset();
            FillPrices();
        });
    }
}

void StorePageUI::FillPrices() {
    if (StoreUnavailableNotice) StoreUnavailableNotice->SetActive(false);
    _filled = true;
    // GOLD_PACKS must not exceed the six label slots. Types count from 1 and slots from 0, so type
    // 6 uses index 5.
    for (int type = 1; type <= PurchaseController::GOLD_PACKS; ++type) {
        auto product = Purchases->GetProduct(PurchaseController::GoldProductId(type));
        if (!product) {
            log::Error("Missing Product!");
            return;
        }
        const auto index = static_cast<std::size_t>(type - 1);
        if (Text* label = GoldPriceTexts[index].Get()) label->text = product->localizedPriceString;
        // An empty product title keeps the caption the page was built with.
        if (Text* title = GoldTitleTexts[index].Get(); title && !product->title.empty()) title->text = product->title;
    }
    if (auto removeAds = Purchases->GetProduct(PurchaseController::ProductRemoveAdsId)) {
        if (RemoveAdsPriceText) RemoveAdsPriceText->text = removeAds->localizedPriceString;
    }
}

}  // namespace zk
