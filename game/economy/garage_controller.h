#pragma once
// The car catalogue: every question about a car model by its id — the template the race builds, the
// model's configuration (price, stat levels), its look and its name. Lookups never fail: an unknown id
// falls back to a neighbouring entry, as the race needs a car for every opponent whatever id it sent.
// Main thread only. Ownership, unlocking, buying and selecting join this controller with the garage.

#include <string>
#include <vector>

#include "common/wire/config_dto.h"
#include "game/economy/car_template.h"

namespace zk {

class ConfigController;

class GarageController {
  public:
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

  private:
    const ConfigController& _config;
    std::vector<CarTemplate> _carList;
};

}  // namespace zk
