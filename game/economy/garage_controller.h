#pragma once
// The car catalogue: every question about a car model by its id — the template the race builds, the
// model's configuration (price, stat levels), its look and its name. Lookups never fail: an unknown id
// falls back to a neighbouring entry, as the race needs a car for every opponent whatever id it sent.
// It also answers the garage's questions about the player: which cars are unlocked and owned, and what a
// garage tile shows. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/wire/config_dto.h"
#include "game/economy/car_template.h"

namespace zk {

class ConfigController;

// What a garage tile shows for a car.
enum class GarageTileState { Locked, ForSale, Selected, Owned };

class GarageController {
  public:
    // What ownership and unlocking read of the player; the hub wires the user and rank controllers. Every
    // call reads afresh, so the answers follow the player record. Unset hooks read as a new player's.
    struct Player {
        std::function<int()> trophy;            // trophy count
        std::function<int()> maxReachedTrophy;  // the best trophy count ever reached
        std::function<int()> selectedCarId;
        std::function<std::vector<int>()> carInventory;  // ids bought (car 0 is never in it)
        std::function<int(int trophy)> rankOrder;        // 1-based arena order of a trophy count
    };

    // `config` must outlive the controller; `carList` is the ordered list of car templates.
    GarageController(const ConfigController& config, std::vector<CarTemplate> carList);

    // The first template whose CarId is `carId`; when none matches, the last template for an id above
    // the list's last index, otherwise the first. Null only when the list is empty.
    const CarTemplate* GetCarFromId(int carId) const;
    // The configuration entry with this id, else the first entry of the current configuration, else
    // (a login answer with an empty car list) the first built-in entry.
    CarConfigDTO GetCarConfig(int id) const;
    int GetCarPrice(int carId) const { return GetCarConfig(carId).price; }
    // The look the small icon and the store picture are drawn from.
    CarLook GetCarSprite(int carId) const;
    std::string GetCarName(int carId) const;

    const std::vector<CarTemplate>& CarList() const { return _carList; }

    void SetPlayer(Player player) { _player = std::move(player); }
    // The arena a car belongs to: its id, except 1 for car 0.
    static int GetArenaOfCar(int carId) { return carId == 0 ? 1 : carId; }
    // Every car while the configuration unlocks all; otherwise a car is unlocked once the player's best
    // arena (by the larger of trophies and best trophies) reaches the car's arena.
    bool IsCarUnlocked(int carId) const;
    // Car 0 always; any other car once it is in the player's inventory.
    bool IsCarPurchased(int carId) const;
    // Locked, else for sale when not owned, else selected or owned.
    GarageTileState GetTileState(int carId) const;

  private:
    const ConfigController& _config;
    Player _player;
    std::vector<CarTemplate> _carList;
};

}  // namespace zk
