#pragma once
// The store page assembled in code, in the game's flat look: six gold packs ("GoldPack1" … "GoldPack6",
// their prices "GoldPriceText1" … "GoldPriceText6"), the ad removal ("RemoveAdsButton", its price
// "RemoveAdsPriceText") and the notice shown while the store is not available ("StoreUnavailable"); and the
// purchase-validating popup ("PurchaseValidatingPopup").

#include <functional>

namespace zk {

class Engine;
class GameObject;
class PopupController;
class PurchaseController;
class StorePageUI;

struct StoreLinks {
    PurchaseController* purchases = nullptr;
    // The menu's handlers (MenuSceneController::OnBuyGoldClicked, OnRemoveAdsClicked).
    std::function<void(int type)> buyGold;
    std::function<void()> removeAds;
};

// Fills the (framed) store page.
StorePageUI& BuildStorePage(GameObject& page, const StoreLinks& links);
// Registers the purchase-validating popup under the popup manager's template name.
void RegisterPurchaseValidatingPopup(Engine& engine, PopupController& popups);

}  // namespace zk
