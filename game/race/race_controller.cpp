/*
 * Drives a race as a small state machine that is advanced once per frame. Start builds the cars
 * and subscribes to their finish events; a match then waits in a countdown, while the other modes
 * drive off at once. The player's finish event moves the race on, and two timed steps follow: the
 * result goes to the view and listeners, then the cars are destroyed. Timed steps compare game
 * time with one shared phase start, so a change to a timed phase must also stamp it.
 */
#include "game/race/race_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/economy/garage_controller.h"
#include "game/race/car.h"
#include "game/race/car_builder.h"
#include "game/race/record_controller.h"

namespace zk {

RaceController::RaceController(RaceSetup setup, RaceLevel level, const GarageController& garage,
                               const ConfigController& config, RaceView* view)
    : _setup(std::move(setup)), _level(std::move(level)), _garage(garage), _config(config), _view(view) {}

Car* RaceController::CreateCar(int carId) {
    const CarTemplate* model = _garage.GetCarFromId(carId);
    // Declared at function scope because the model pointer may refer to it until BuildCar returns.
    CarTemplate fallback;
    if (model == nullptr) {
        log::Error("No car template at all for car {}; racing a plain car", carId);
        fallback.CarId = carId;
        model = &fallback;
    }
    Car& car = BuildCar(GetEngine(), *model, _level.carStartPosition, 0);
    car.SetStats(StatsOfLevels(_garage.GetCarConfig(carId), _config));
    if (_view != nullptr) car.SetEffects(_view->DecorateCar(car));
    return &car;
}

void RaceController::Start() {
    _finishedCount = 0;
    if (_setup.mode == RaceMode::Match) {
        SetUpMatch();
    } else {
        SetUpSingleCar();
    }
    // Both set-up paths push the player's car first, so element 0 exists here and is the player's.
    _carControllers[0]->SetAsMyCar();
    for (Car* car : _carControllers) {
        _finishSubscriptions.push_back(car->OnFinishLineReached.Subscribe([this](Car& c) { OnCarFinished(c); }));
    }

    double now = GetEngine().GetTime().GameTime();
    switch (_setup.mode) {
        case RaceMode::Development:
            StartCars();
            break;
        case RaceMode::Tutorial:
            _startTime = now;
            if (_view != nullptr) _view->PlayMusic();
            StartCars();
            break;
        case RaceMode::Match:
            if (_view != nullptr) {
                _view->StartCounterAnimation();
                _view->PlayCountdownSound();
            }
            _phase = Phase::CountingDown;
            _phaseStart = now;
            break;
    }
}

void RaceController::SetUpMatch() {
    Car* myCar = CreateCar(_setup.myCarId);
    _carControllers.push_back(myCar);
    if (_view != nullptr) _view->InitIndicator(0, *myCar, *myCar, _setup.myNickname, _setup.myCountryCode);
    for (std::size_t i = 0; i < _setup.opponents.size(); ++i) {
        const OpponentDTO& opponent = _setup.opponents[i];
        Car* car = CreateCar(opponent.carId);
        _carControllers.push_back(car);
        if (_view != nullptr) {
            _view->InitIndicator(static_cast<int>(i) + 1, *car, *myCar, opponent.nickname, opponent.country);
        }
    }
    if (_view != nullptr) _view->SetCameraTarget(*myCar);
    _recorder = &Owner().AddComponent<RecordController>();
    _recorder->SetTarget(*myCar);
    if (_view != nullptr) {
        _view->SetInputTarget(*myCar);
        _view->SetHudTarget(_carControllers);
    }
    // A second pass, so that each ghost is initialised only after all cars exist and the recorder
    // and view have their targets. Opponent i sits at element i + 1, because element 0 is the
    // player's.
    for (std::size_t i = 0; i < _setup.opponents.size(); ++i) {
        _carControllers[i + 1]->InitOpponent(_setup.opponents[i], static_cast<int>(i), myCar);
    }
}

void RaceController::SetUpSingleCar() {
    Car* car = CreateCar(_setup.myCarId);
    _carControllers.push_back(car);
    if (_view != nullptr) {
        _view->SetCameraTarget(*car);
        _view->SetInputTarget(*car);
        if (_setup.mode == RaceMode::Tutorial) _view->SetTutorialTarget(*car);
        _view->SetHudTarget(_carControllers);
    }
}

void RaceController::StartCars() {
    for (Car* car : _carControllers) car->StartCar();
    if (_level.startMovingParts) _level.startMovingParts();
    _started = true;
    _phase = Phase::Racing;
}

void RaceController::Update() {
    double now = GetEngine().GetTime().GameTime();
    switch (_phase) {
        case Phase::CountingDown:
            if (_setup.mode == RaceMode::Match && now - _phaseStart >= COUNTDOWN_SECONDS) {
                _startTime = now;
                if (_view != nullptr) _view->PlayMusic();
                StartCars();
            }
            break;
        case Phase::PlayerFinished:
            if (now - _phaseStart >= END_PAGE_DELAY_SECONDS) ShowEnd();
            break;
        case Phase::EndShown:
            // ShowEnd stamped the phase start again, so this delay counts from the end page, not
            // from the finish.
            if (now - _phaseStart >= CAR_REMOVAL_DELAY_SECONDS) {
                for (Car* car : _carControllers) GetEngine().Destroy(car->Owner());
                _carControllers.clear();
                _finishSubscriptions.clear();
                _phase = Phase::Done;
            }
            break;
        case Phase::Racing:
        case Phase::Done:
            break;
    }
    // Runs after the switch, so the frame that opens the end page no longer changes the live
    // place.
    if (!_isRaceFinished && _setup.mode != RaceMode::Development) UpdateLiveOrder();
}

void RaceController::UpdateLiveOrder() {
    if (_carControllers.empty()) return;
    float myX = _carControllers[0]->Position().x;
    int order = 1;
    for (std::size_t i = 1; i < _carControllers.size(); ++i) {
        // Only cars strictly ahead push the player down: with the player at x 10 and ghosts at 12,
        // 10 and 8, the place is 2.
        if (_carControllers[i]->Position().x > myX) ++order;
    }
    // The stored place starts at 0 and a real one is at least 1, so the first update counts as a
    // change. Listeners run before the new value is stored, so MyOrder() still returns the old
    // place inside them.
    if (order != _myOrderLive && MyOrderChanged.SubscriberCount() > 0) MyOrderChanged.Invoke(order);
    if (order != _myOrderLive && _view != nullptr) _view->OnMyOrderChanged(order);
    _myOrderLive = order;
}

void RaceController::OnCarFinished(Car& car) {
    // Count the finisher before checking who it is: with two ghosts already in, the player makes
    // it 3 and gets place 3. Later ghosts raise the count but leave the player's place alone.
    ++_finishedCount;
    if (_carControllers.empty() || &car != _carControllers[0]) return;
    _myOrder = _finishedCount;
    _phase = Phase::PlayerFinished;
    _phaseStart = GetEngine().GetTime().GameTime();
}

void RaceController::ShowEnd() {
    double now = GetEngine().GetTime().GameTime();
    _isRaceFinished = true;
    if (_view != nullptr) _view->StopMusic();
    RaceResult result;
    result.myOrder = _myOrder;
    if (_recorder != nullptr && _recorder->Record()) result.record = *_recorder->Record();
    result.level = _level.level;
    // Hundredths of a second with the rest cut off: 12.349 s becomes 1234.
    result.time = static_cast<int>((now - _startTime) * 100.0);
    result.carId = _carControllers[0]->CarId();
    result.participantCount = _setup.mode == RaceMode::Match ? static_cast<int>(_carControllers.size()) : 1;
    log::Info("Race over: place {} of {}, time {} s, car {}", result.myOrder, result.participantCount,
              result.time / 100.0, result.carId);
    if (_view != nullptr) _view->ShowEndGamePage(result);
    OnRaceEnded.Invoke(result);
    _phase = Phase::EndShown;
    _phaseStart = now;
}

}  // namespace zk
