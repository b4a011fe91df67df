#pragma once
// One race on a shipped level, set up outside the menus: the development race of the command line, the
// autopilot's seed runs, scenario tests and benchmarks. It instantiates the level template, puts the
// race controller in place (single-car development mode, or a match against the given ghost records)
// and reports the result when the race controller's end routine has run.
//
// Main thread only. The engine, the catalogue and the view must outlive the session.

#include <optional>
#include <string>
#include <vector>

#include "game/race/autopilot_handicap.h"
#include "game/race/race_controller.h"

namespace zk {

class Autopilot;
class ConfigController;
class Engine;
class GarageController;
class Level;

struct RaceSessionOptions {
    int level = 1;  // 1..8, 0 for the tutorial level
    int carId = 0;
    // A match (countdown, recorder, live place, ghosts) instead of the development race.
    bool match = false;
    std::vector<std::string> ghostRecords;  // record texts of the opponents (match only)
    // The opponents as the backend sent them (match only); taken instead of ghostRecords when not empty.
    std::vector<OpponentDTO> opponents;
    bool bot = false;  // the autopilot drives the player's car
    AutopilotHandicap botHandicap;
    std::string nickname = "Player";
    std::string countryCode;
};

class RaceSession {
  public:
    RaceSession(Engine& engine, const GarageController& garage, const ConfigController& config,
                RaceView* view = nullptr);

    // Builds the level and the race. Returns false with a message naming what failed (an unknown level,
    // a level map that does not load). Call once.
    bool Begin(const RaceSessionOptions& options, std::string& error);
    // The race on a level that is already built (instantiated by the caller, or part of the scene);
    // `options.level` only tells the tutorial (0) from the other levels. Call once, instead of Begin.
    void BeginOnLevel(Level& level, const RaceSessionOptions& options);

    RaceController* Race() const { return _race; }
    Level* CurrentLevel() const { return _level; }
    Autopilot* Bot() const { return _bot; }
    Car* MyCar() const;
    // Set when the end page opened; the race is over one second later (Done).
    const std::optional<RaceResult>& Result() const { return _result; }
    // The end routine has run completely (cars removed).
    bool Done() const;

    // Opponent records for ghost texts: named "Ghost 1"…, with the car of each record.
    static std::vector<OpponentDTO> OpponentsFromRecords(const std::vector<std::string>& records);

  private:
    Engine& _engine;
    const GarageController& _garage;
    const ConfigController& _config;
    RaceView* _view;
    Level* _level = nullptr;
    RaceController* _race = nullptr;
    Autopilot* _bot = nullptr;
    std::optional<RaceResult> _result;
    Subscription _onEnded;
    Subscription _onStarted;
};

}  // namespace zk
