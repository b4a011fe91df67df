/*
 * Answers questions about cars by joining three sources: the template list held here, the car
 * entries of the current configuration, and hooks that read the player. Look and name go through
 * GetCarFromId, price and stat levels through GetCarConfig, and the tile state combines the unlock
 * and ownership tests.
 */
#include "game/economy/garage_controller.h"

#include <algorithm>

#include "common/default_game_config.h"
#include "game/config/config_controller.h"

namespace zk {

GarageController::GarageController(const ConfigController& config, std::vector<CarTemplate> carList)
    : _config(config), _carList(std::move(carList)) {}

const CarTemplate* GarageController::GetCarFromId(int carId) const {
    if (_carList.empty()) return nullptr;
    for (const CarTemplate& car : _carList) {
        if (car.CarId == carId) return &car;
    }
    // With ids 0 to 15, id 20 gives the last car and id -1 the first.
    if (carId > static_cast<int>(_carList.size()) - 1) return &_carList.back();
    return &_carList.front();
}

CarConfigDTO GarageController::GetCarConfig(int id) const {
    const std::vector<CarConfigDTO>& configs = _config.CarConfigList();
    for (const CarConfigDTO& config : configs) {
        if (config.id == id) return config;
    }
    if (!configs.empty()) return configs.front();
    return DefaultCarConfigs().front();
}

CarLook GarageController::GetCarSprite(int carId) const {
    const CarTemplate* car = GetCarFromId(carId);
    return car != nullptr ? car->Look : CarLook{};
}

std::string GarageController::GetCarName(int carId) const {
    const CarTemplate* car = GetCarFromId(carId);
    return car != nullptr ? car->CarName : std::string{};
}

bool GarageController::IsCarUnlocked(int carId) const {
    if (_config.IsAllCarsUnlockedAB()) return true;
    // Taking the larger count keeps cars unlocked after trophies are lost: 300 now and 500 at best
    // ranks as 500.
    const int trophy =
        std::max(_player.trophy ? _player.trophy() : 0, _player.maxReachedTrophy ? _player.maxReachedTrophy() : 0);
    // Without a rank hook the arena is 1, which unlocks cars 0 and 1, as both belong to arena 1.
    const int arena = _player.rankOrder ? _player.rankOrder(trophy) : 1;
    return arena >= GetArenaOfCar(carId);
}

bool GarageController::IsCarPurchased(int carId) const {
    if (carId == 0) return true;
    if (!_player.carInventory) return false;
    const std::vector<int> inventory = _player.carInventory();
    return std::find(inventory.begin(), inventory.end(), carId) != inventory.end();
}

GarageTileState GarageController::GetTileState(int carId) const {
    // The lock is tested before ownership, so a bought car whose arena is not reached still shows
    // Locked.
    if (!IsCarUnlocked(carId)) return GarageTileState::Locked;
    if (!IsCarPurchased(carId)) return GarageTileState::ForSale;
    const int selected = _player.selectedCarId ? _player.selectedCarId() : 0;
    return carId == selected ? GarageTileState::Selected : GarageTileState::Owned;
}

}  // namespace zk
