#pragma once
// One tile of the garage page: the car's picture and name, and what the player can do with it — a lock
// while the car is locked, the orange price button while it is for sale, the green button on the selected
// car, the purple one on an owned car. It refreshes whenever the selected car or the inventory changes; a
// tap on any of its buttons opens the car's information popup, unless the menu's pages are being dragged.
// Main thread only.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class CarPicture;
class GameObject;
class GarageController;
class MainMenuUI;
class PopupController;
class Text;
class UserController;

class GarageElement : public Component {
  public:
    int CarID = 0;
    // Scene references.
    Ref<Text> TitleText;
    Ref<Text> PriceText;
    Ref<GameObject> Lock;
    Ref<GameObject> GreenButton;   // the selected car
    Ref<GameObject> OrangeButton;  // buy; carries the price
    Ref<GameObject> PurpleButton;  // owned, not selected
    Ref<zk::MainMenuUI> MainMenuUI;
    Ref<CarPicture> CarImage;
    // Set by the scene code; they outlive the tile (hub controllers).
    GarageController* Garage = nullptr;
    PopupController* Popups = nullptr;
    UserController* User = nullptr;
    std::function<void()> PlayOpenSound;  // the audio controller's AudioOpen

    void Start() override;
    void Init();
    void OnButtonClicked();

  private:
    Subscription _selectedCarUpdated;
    Subscription _carInventoryUpdated;
};

}  // namespace zk
