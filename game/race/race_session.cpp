/*
 * Turns a set of options into a running race. Begin finds or loads the level's template,
 * instantiates it and hands the Level to BeginOnLevel, which callers with a built level use
 * directly. That step copies what the race needs from the level into a RaceLevel, creates the race
 * controller on a new object and, if asked, puts the autopilot beside it. From then on the session
 * just listens: the controller's end event fills the stored result, and Done combines that with
 * the controller's car list.
 */
#include "game/race/race_session.h"

#include <fmt/format.h>

#include "common/ghost_record.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/race/autopilot.h"
#include "game/race/car.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"

namespace zk {

RaceSession::RaceSession(Engine& engine, const GarageController& garage, const ConfigController& config, RaceView* view)
    : _engine(engine), _garage(garage), _config(config), _view(view) {}

std::vector<OpponentDTO> RaceSession::OpponentsFromRecords(const std::vector<std::string>& records) {
    std::vector<OpponentDTO> opponents;
    for (std::size_t i = 0; i < records.size(); ++i) {
        OpponentDTO opponent;
        opponent.nickname = fmt::format("Ghost {}", i + 1);
        opponent.record = records[i];
        // The record is parsed here just to learn its car; the text itself is passed on as it
        // came.
        opponent.carId = ReadGhostRecord(records[i]).record.carId;
        opponents.push_back(opponent);
    }
    return opponents;
}

bool RaceSession::Begin(const RaceSessionOptions& options, std::string& error) {
    if (options.level < 0 || options.level > LEVEL_COUNT) {
        error = fmt::format("there is no level {} (levels are 1 to {}, 0 is the tutorial)", options.level, LEVEL_COUNT);
        return false;
    }
    std::string templateName =
        options.level == 0 ? std::string(TUTORIAL_LEVEL_TEMPLATE) : LevelTemplateName(options.level);
    // Registration runs only when the template is missing, so a level the engine already knows
    // skips it.
    if (!_engine.HasTemplate(templateName)) {
        std::vector<std::string> problems;
        RegisterLevelTemplates(_engine, DefaultLevelsDir(), &problems);
        if (!_engine.HasTemplate(templateName)) {
            // Only this level's own problems explain the failure.
            std::string file = options.level == 0 ? "tutorial.tmj" : fmt::format("level{}.tmj", options.level);
            error = fmt::format("level {} cannot be read", options.level);
            for (const std::string& problem : problems) {
                if (problem.find(file) != std::string::npos) error += ": " + problem;
            }
            return false;
        }
    }
    GameObject* root = _engine.Instantiate(templateName);
    Level* level = root != nullptr ? root->GetComponent<Level>() : nullptr;
    if (level == nullptr) {
        error = fmt::format("level {} could not be built", options.level);
        return false;
    }
    BeginOnLevel(*level, options);
    return true;
}

void RaceSession::BeginOnLevel(Level& level, const RaceSessionOptions& options) {
    _level = &level;

    RaceLevel raceLevel;
    raceLevel.level.id = _level->Id;
    raceLevel.level.version = _level->Version;
    if (GameObject* start = _level->CarStartPosition.Get()) {
        Vec3 p = start->GetTransform().Position();
        raceLevel.carStartPosition = {p.x, p.y};
    }
    if (GameObject* finish = _level->FinishLine.Get()) {
        Vec3 p = finish->GetTransform().Position();
        raceLevel.finishLinePosition = {p.x, p.y};
    }
    // If the level is gone by the time of the call, the Ref yields null and nothing starts.
    Ref<Level> levelRef(_level);
    raceLevel.startMovingParts = [levelRef] {
        if (Level* l = levelRef.Get()) l->StartMovingParts();
    };

    RaceSetup setup;
    // A match wins over the level number: level 0 with `match` set runs as a match, not as the
    // tutorial.
    setup.mode = options.match ? RaceMode::Match : (options.level == 0 ? RaceMode::Tutorial : RaceMode::Development);
    setup.myCarId = options.carId;
    setup.myNickname = options.nickname;
    setup.myCountryCode = options.countryCode;
    if (options.match) {
        setup.opponents = options.opponents.empty() ? OpponentsFromRecords(options.ghostRecords) : options.opponents;
    }

    GameObject& raceObject = _engine.CreateObject("RaceController");
    _race = &raceObject.AddComponent<RaceController>(setup, raceLevel, _garage, _config, _view);
    // The lambda holds `this`, so the session must stay at its address while it is subscribed.
    _onEnded = _race->OnRaceEnded.Subscribe([this](const RaceResult& result) { _result = result; });
    if (options.bot) {
        _bot = &raceObject.AddComponent<Autopilot>();
        _bot->DriveMyCarOf(*_race);
        _bot->SetHandicap(options.botHandicap);
    }
}

Car* RaceSession::MyCar() const {
    // Null before the cars are built and again once the end routine has removed them.
    if (_race == nullptr || _race->Cars().empty()) return nullptr;
    return _race->Cars()[0];
}

bool RaceSession::Done() const {
    // An empty car list alone proves nothing, as it is also empty before the cars are built; the
    // result tells the two apart.
    return _result.has_value() && _race != nullptr && _race->Cars().empty();
}

}  // namespace zk
