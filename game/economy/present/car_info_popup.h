#pragma once
// A car's information popup, opened from its garage tile: the car's picture, name and four stat bars
// (speed, acceleration, boost force, boost storage), and the button that buys it with gold through the
// backend, selects it for the next race, or says it is selected.
//
// Buying: with too little gold the no-gold warning opens and nothing is sent; otherwise the request goes
// out (a second tap waits for its answer) and the answer is applied to the player record even when the
// popup has been closed meanwhile, so the game keeps the server's gold, inventory and selection. A failed
// answer opens the no-connection popup in its place. Built afresh each time it opens; main thread only.

#include <array>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/present/gfx/sprite.h"
#include "game/ui/present/car_id_popup.h"

namespace zk {

class CarPicture;
class ConfigController;
class GameObject;
class GarageController;
class Image;
class NetworkController;
class PopupController;
class RectTransform;
class Text;
class UserController;
struct BuyCarResponseDTO;
struct CarTemplate;

class CarInfoPopup : public CarIdPopup {
  public:
    static constexpr int STATS = 4;
    static constexpr float BAR_HEIGHT = 50;

    // A button's picture: our art is a shape tinted by a colour.
    struct ButtonSprite {
        Sprite sprite;
        Color color;
    };

    // Scene references: the bars and texts in the order speed, acceleration, boost force, boost storage.
    std::array<Ref<Text>, STATS> UpgradeLevelTexts;
    std::array<Ref<RectTransform>, STATS> UpgradeProgressImages;
    Ref<Text> TitleText;
    Ref<CarPicture> CarImage;
    Ref<GameObject> BuyButton;
    Ref<GameObject> SelectButton;
    Ref<GameObject> SelectedButton;  // a plain object, not a button
    Ref<Image> BuyButtonImage;
    Ref<Text> PriceText;
    ButtonSprite RedButtonSprite;  // the buy button's face when the gold is short
    Ref<GameObject> Loading;
    // Set by the template's builder; they outlive the popup (hub controllers). SendBuyCarEvent is the
    // analytics "buy_car" event.
    const GarageController* Garage = nullptr;
    const ConfigController* Config = nullptr;
    UserController* User = nullptr;
    NetworkController* Network = nullptr;
    std::function<void(int carId)> SendBuyCarEvent;

    void Init(int carID) override;
    void OnBuyButtonClicked();
    void OnSelectButtonClicked();
    void OnCloseButtonClicked();

    int CarId() const { return _carID; }
    int CarPrice() const { return _carPrice; }
    bool IsBuying() const { return _buying; }

  private:
    void InitButton();
    void InitProgressBars();
    // The answer, applied to the player record whether or not the popup still exists.
    static void OnBuyCarRequestComplete(const Ref<CarInfoPopup>& self, UserController* user, PopupController* popups,
                                        const std::function<void(int)>& sendBuyCarEvent, int carID,
                                        const BuyCarResponseDTO& answer);

    float _progressMaxWidth = 487;
    int _carID = 0;
    int _carPrice = 0;
    const CarTemplate* _car = nullptr;
    bool _buying = false;
};

}  // namespace zk
