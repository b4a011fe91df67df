#pragma once
// What the race controller shows and plays, as one interface so that the race simulation builds and runs
// without any presentation (headless tests, benchmarks and the ghost speed probe). The presentation layer
// implements it with the camera, markers, input, HUD, tutorial overlay and sound; every call has a
// do-nothing default.

#include <string>
#include <vector>

#include "common/wire/match_dto.h"
#include "game/race/car_effects.h"

namespace zk {

class Car;

// The result of the player's race, taken when the end page opens.
struct RaceResult {
    int myOrder = 0;     // finishing place, 1 = first
    std::string record;  // the player's ghost record text; empty in single-car races
    LevelDTO level;      // the level raced
    int time = 0;        // hundredths of a second from the start to now (includes the 1 s wait)
    int carId = 0;
    int participantCount = 0;  // cars in the race, ghosts included
};

class RaceView {
  public:
    virtual ~RaceView() = default;

    // Called for every car right after it is built: its look and sound. Null keeps it without effects.
    virtual CarEffects* DecorateCar(Car& /*car*/) { return nullptr; }
    // Marker `index` (0 for the player, i + 1 for opponent i) over `car`.
    virtual void InitIndicator(int /*index*/, Car& /*car*/, Car& /*mainCar*/, const std::string& /*nickname*/,
                               const std::string& /*countryCode*/) {}
    virtual void SetCameraTarget(Car& /*car*/) {}
    virtual void SetInputTarget(Car& /*car*/) {}
    // The HUD gets every car of the race, the player's first.
    virtual void SetHudTarget(const std::vector<Car*>& /*cars*/) {}
    virtual void SetTutorialTarget(Car& /*car*/) {}
    virtual void StartCounterAnimation() {}
    virtual void PlayCountdownSound() {}
    virtual void PlayMusic() {}
    virtual void StopMusic() {}
    virtual void OnMyOrderChanged(int /*order*/) {}
    // The end-of-race page opens with the result.
    virtual void ShowEndGamePage(const RaceResult& /*result*/) {}
};

}  // namespace zk
