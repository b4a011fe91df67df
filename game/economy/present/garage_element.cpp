/*
 * Keeps one car tile in step with the garage's state. Start draws the tile once and subscribes to
 * the user's selection and inventory events, each of which runs the same full redraw. A click goes
 * on to the popup controller and changes nothing in the tile itself.
 */
#include "game/economy/present/garage_element.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/text.h"
#include "game/economy/garage_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void GarageElement::Start() {
    Init();
    if (User) {
        _selectedCarUpdated = User->OnSelectedCarUpdated.Subscribe([this] { Init(); });
        _carInventoryUpdated = User->OnCarInventoryUpdated.Subscribe([this] { Init(); });
    }
}

void GarageElement::Init() {
    // Everything is hidden before the state is read, so a change from ForSale to Selected cannot
    // leave two buttons visible. Without a Garage the tile stays in this bare state.
    for (GameObject* part : {GreenButton.Get(), PurpleButton.Get(), OrangeButton.Get(), Lock.Get()}) {
        if (part) part->SetActive(false);
    }
    if (!Garage) return;
    if (CarImage) CarImage->SetLook(Garage->GetCarSprite(CarID));
    if (TitleText) TitleText->text = Garage->GetCarName(CarID);
    GameObject* shown = nullptr;
    switch (Garage->GetTileState(CarID)) {
        case GarageTileState::Locked:
            shown = Lock.Get();
            break;
        case GarageTileState::ForSale:
            shown = OrangeButton.Get();
            if (PriceText) PriceText->text = FormatGold(Garage->GetCarPrice(CarID));
            break;
        case GarageTileState::Selected:
            shown = GreenButton.Get();
            break;
        case GarageTileState::Owned:
            shown = PurpleButton.Get();
            break;
    }
    if (shown) shown->SetActive(true);
}

void GarageElement::OnButtonClicked() {
    // A drag that began on a button must not open the popup.
    if (MainMenuUI && MainMenuUI->IsPageDragingNow()) return;
    if (PlayOpenSound) PlayOpenSound();
    if (Popups) Popups->ShowCarInfoPopup(CarID);
}

}  // namespace zk
