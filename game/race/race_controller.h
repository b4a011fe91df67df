#pragma once
// Runs one race: builds the player's car and one ghost car per opponent at the level's start, counts
// down 2.63 s (matches only), starts every car and the level's moving parts in the same frame, keeps the
// player's live position, counts finishers and, one second after the player's finish, hands the result
// to the end page; one second later every car is destroyed. Single-car mode (development, tutorial)
// has no ghosts, no recorder and no markers.
//
// Timed phases are checked once per frame against game time. One per race scene; main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/wire/match_dto.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/race/race_view.h"

namespace zk {

class Car;
class ConfigController;
class GarageController;
class RecordController;

// The level as the race needs it; filled by the scene from the level object.
struct RaceLevel {
    LevelDTO level;
    Vec2 carStartPosition;                   // where every car is created
    Vec2 finishLinePosition;                 // for the minimap
    std::function<void()> startMovingParts;  // starts every listed rotater and mover
};

enum class RaceMode { Match, Tutorial, Development };

struct RaceSetup {
    RaceMode mode = RaceMode::Match;
    int myCarId = 0;  // the selected car (Match) or the development car
    std::string myNickname;
    std::string myCountryCode;
    std::vector<OpponentDTO> opponents;  // Match only
};

class RaceController : public Component {
  public:
    static constexpr double COUNTDOWN_SECONDS = 2.63;
    static constexpr double END_PAGE_DELAY_SECONDS = 1.0;
    static constexpr double CAR_REMOVAL_DELAY_SECONDS = 1.0;
    static constexpr float COUNTDOWN_VOLUME = 0.4f;

    // `garage` and `config` must outlive the race; `view` may be null (no presentation) and must
    // outlive the race otherwise.
    RaceController(RaceSetup setup, RaceLevel level, const GarageController& garage, const ConfigController& config,
                   RaceView* view);

    void Start() override;
    void Update() override;

    Event<int> MyOrderChanged;
    // Raised once, when the end page opens (after the view's ShowEndGamePage).
    Event<const RaceResult&> OnRaceEnded;

    int MyOrder() const { return _myOrderLive; }
    bool IsRaceFinished() const { return _isRaceFinished; }
    const LevelDTO& CurrentLevel() const { return _level.level; }
    bool HasStarted() const { return _started; }
    // All cars: element 0 is the player's, i + 1 opponent i's. Empty once the cars are destroyed.
    const std::vector<Car*>& Cars() const { return _carControllers; }
    RecordController* Recorder() const { return _recorder; }
    int FinishedCount() const { return _finishedCount; }

  private:
    enum class Phase { CountingDown, Racing, PlayerFinished, EndShown, Done };

    void SetUpMatch();
    void SetUpSingleCar();
    Car* CreateCar(int carId);
    void StartCars();
    void UpdateLiveOrder();
    void OnCarFinished(Car& car);
    void ShowEnd();

    RaceSetup _setup;
    RaceLevel _level;
    const GarageController& _garage;
    const ConfigController& _config;
    RaceView* _view;
    RecordController* _recorder = nullptr;
    std::vector<Car*> _carControllers;
    std::vector<Subscription> _finishSubscriptions;
    Phase _phase = Phase::CountingDown;
    double _phaseStart = 0;
    double _startTime = 0;
    int _finishedCount = 0;
    int _myOrder = 0;
    int _myOrderLive = 0;
    bool _isRaceFinished = false;
    bool _started = false;
};

}  // namespace zk
