/*
 * Fills the popup for one car and carries out its buttons. Init reads the car's data from the
 * garage, then InitButton picks the button to show and InitProgressBars sizes the stat bars. A
 * purchase runs from OnBuyButtonClicked through the network to OnBuyCarRequestComplete, which
 * updates the player record first and the popup, if it still exists, second. The _buying flag
 * spans that trip and holds back a second request.
 */
#include "game/economy/present/car_info_popup.h"

#include <string>
#include <utility>
#include <vector>

#include "common/wire/economy_dto.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/config/config_controller.h"
#include "game/economy/car_purchase.h"
#include "game/economy/garage_controller.h"
#include "game/net/network_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void CarInfoPopup::Init(int carID) {
    _carID = carID;
    if (!Garage) {
        log::Error("CarInfoPopup: no garage; the popup stays empty");
        return;
    }
    // The id and price must be stored before InitButton and InitProgressBars run, as both read
    // these fields rather than take arguments.
    _carPrice = Garage->GetCarPrice(carID);
    _car = Garage->GetCarFromId(carID);
    if (TitleText) TitleText->text = Garage->GetCarName(carID);
    if (CarImage) CarImage->SetLook(Garage->GetCarSprite(carID));
    if (Loading) Loading->SetActive(false);
    InitButton();
    InitProgressBars();
}

void CarInfoPopup::InitButton() {
    // Hiding all three first leaves at most one button shown, so this can run again after a
    // purchase or a selection.
    for (GameObject* button : {SelectButton.Get(), SelectedButton.Get(), BuyButton.Get()}) {
        if (button) button->SetActive(false);
    }
    if (!Garage || !User) return;
    if (Garage->IsCarPurchased(_carID)) {
        GameObject* shown = User->GetSelectedCarId() == _carID ? SelectedButton.Get() : SelectButton.Get();
        if (shown) shown->SetActive(true);
        return;
    }
    if (PriceText) PriceText->text = FormatGold(_carPrice);
    if (BuyButton) BuyButton->SetActive(true);
    // Too little gold changes the button's face but leaves it working: a tap on the red button is
    // what opens the no-gold warning.
    if (User->GetGold() < _carPrice && BuyButtonImage) {
        BuyButtonImage->sprite = RedButtonSprite.sprite;
        BuyButtonImage->color = RedButtonSprite.color;
    }
}

void CarInfoPopup::InitProgressBars() {
    if (!Garage) return;
    const CarConfigDTO config = Garage->GetCarConfig(_carID);
    // Levels, tables, bars and texts share one index, so their order must stay the same: speed,
    // acceleration, boost force, boost storage.
    const int levels[STATS] = {config.speed, config.acceleration, config.boostForce, config.boostStorage};
    const std::vector<float>* tables[STATS] = {nullptr, nullptr, nullptr, nullptr};
    if (Config) {
        tables[0] = &Config->SpeedLevelInfos();
        tables[1] = &Config->AccelerationLevelInfos();
        tables[2] = &Config->BoostForceLevelInfos();
        tables[3] = &Config->BoostStorageLevelInfos();
    }
    for (int i = 0; i < STATS; ++i) {
        const std::size_t count = tables[i] ? tables[i]->size() : 0;
        // An empty table would divide by zero; its bar stays empty.
        const float ratio = count > 0 ? static_cast<float>(levels[i]) / static_cast<float>(count) : 0.0f;
        if (RectTransform* bar = UpgradeProgressImages[i].Get()) bar->SetSize({_progressMaxWidth * ratio, BAR_HEIGHT});
        if (Text* text = UpgradeLevelTexts[i].Get()) text->text = std::to_string(levels[i]);
    }
}

void CarInfoPopup::OnBuyButtonClicked() {
    PlayClickButtonAudio();
    if (_buying || !User) return;
    // The gold is read again at the tap, since it may have changed after the button was drawn.
    if (User->GetGold() < _carPrice) {
        if (PopupController* popups = Controller()) popups->ShowNoGoldWarningPopup();
        return;
    }
    if (!Network) return;
    _buying = true;
    if (Loading) Loading->SetActive(true);
    // The popup may close before the answer comes, so the callback gets a testable Ref to it, plus
    // its own copies of the id, the event hook and the controller pointers, none of which it could
    // read from a popup that is gone.
    Ref<CarInfoPopup> self(this);
    UserController* user = User;
    PopupController* popups = Controller();
    const int carID = _carID;
    Network->BuyCarRequest(carID, [self, user, popups, send = SendBuyCarEvent, carID](const BuyCarResponseDTO& answer) {
        OnBuyCarRequestComplete(self, user, popups, send, carID, answer);
    });
}

void CarInfoPopup::OnBuyCarRequestComplete(const Ref<CarInfoPopup>& self, UserController* user, PopupController* popups,
                                           const std::function<void(int)>& sendBuyCarEvent, int carID,
                                           const BuyCarResponseDTO& answer) {
    // Cleared before the outcome is known, so that a failed purchase can be tried again.
    if (self) self->_buying = false;
    if (ApplyBuyCarAnswer(*user, carID, answer) == BuyCarAnswerEffect::Failed) {
        if (self && self->Loading) self->Loading->SetActive(false);
        if (popups) popups->ShowNoConnectionPopup();
        return;
    }
    if (self) {
        // Must follow ApplyBuyCarAnswer: the button is chosen from the inventory and selection in
        // the player record.
        self->InitButton();
        if (self->Loading) self->Loading->SetActive(false);
    }
    // Reached when the answer did not fail, even if the popup has closed.
    if (sendBuyCarEvent) sendBuyCarEvent(carID);
}

void CarInfoPopup::OnSelectButtonClicked() {
    PlayClickButtonAudio();
    if (!User) return;
    User->SetSelectedCarId(_carID);
    InitButton();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void CarInfoPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
