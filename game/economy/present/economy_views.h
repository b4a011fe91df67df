#pragma once
// The economy's views assembled in code, in the game's flat look: the garage page (one tile per car in a
// vertical list), the main page's top bar (gold and trophies, the coin animation) and gift buttons, and the
// car information and no-gold popups.
//
// Object names are the ones automation taps: "GarageElement<CarID>" with its "GreenButton",
// "OrangeButton" and "PurpleButton"; "CarInfoPopup" with "BuyButton", "SelectButton", "SelectedButton"
// and "CloseButton"; "NoGoldWarningPopup" with "StoreButton" and "CloseButton"; "FreeGiftUI",
// "CrownGiftUI"; "TopBarUI" with "GoldText".

#include <functional>

namespace zk {

class ConfigController;
class Engine;
class GameObject;
class GarageController;
class GiftController;
class MainMenuUI;
class NetworkController;
class PopupController;
class TopBarUI;
class UserController;

// Whom the views call. Pointers must outlive the views (hub controllers).
struct EconomyLinks {
    GarageController* garage = nullptr;
    const ConfigController* config = nullptr;
    UserController* user = nullptr;
    NetworkController* network = nullptr;
    GiftController* gifts = nullptr;
    PopupController* popups = nullptr;
    MainMenuUI* menu = nullptr;
    std::function<void()> playOpenSound;             // the audio controller's AudioOpen
    std::function<void(int carId)> sendBuyCarEvent;  // AnalyticsController::BuyCarEvent
};

// Fills the (empty) garage page with its title and the scrolling list of car tiles.
void BuildGaragePage(GameObject& page, const EconomyLinks& links);
// The main page's top bar (with the template of its flying coin) and the free gift's and crown gift's
// buttons at the page's right edge.
TopBarUI& BuildMainPageViews(Engine& engine, GameObject& mainPage, const EconomyLinks& links);
// Registers the templates of the car information popup and the no-gold warning under the popup manager's
// template names.
void RegisterEconomyPopups(Engine& engine, PopupController& popups, const EconomyLinks& links);

}  // namespace zk
