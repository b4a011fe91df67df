/*
 * Decides whether a recorded run can be reproduced. The constructor loads the level maps once;
 * each Run checks level, car and record before it builds anything, then sets up a private engine
 * on a hand-driven clock and steps the car through the record's inputs. Two subscriptions do the
 * judging while the loop runs: one compares the samples as the car takes them, the other notes the
 * finishing step. The loop ends at the first difference, at the finish or at a step limit, and the
 * verdict is settled from what the two collected.
 */
#include "game/race/resimulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "game/economy/car_template.h"
#include "game/race/car.h"
#include "game/race/car_builder.h"
#include "game/race/car_stats.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"

namespace zk {

std::string ResimulationVerdict::Describe() const {
    switch (outcome) {
        case ResimulationOutcome::Same:
            return fmt::format("same run ({} samples)", samples);
        case ResimulationOutcome::Differs:
            if (member == "finish") return fmt::format("differs from step {}: finish by {} steps", step, difference);
            return fmt::format("differs from step {}: {} by {}", step, member, difference);
        case ResimulationOutcome::CannotRace:
            return "cannot be raced: " + reason;
    }
    return reason;
}

Resimulator::Resimulator(const std::filesystem::path& levelsDir, std::vector<CarConfigDTO> carConfigs,
                         ResimulationTolerance tolerance)
    : _carConfigs(std::move(carConfigs)), _tolerance(tolerance) {
    for (int id = 1; id <= LEVEL_COUNT; ++id) {
        LevelMap map;
        std::string error;
        // A map is kept only if its own id agrees with its file name, so a misnumbered file leaves
        // the level unknown instead of racing the wrong one.
        if (LoadLevelMapFile((levelsDir / fmt::format("level{}.tmj", id)).string(), map, error) && map.id == id) {
            _levels.emplace(id, std::move(map));
        }
    }
}

ResimulationVerdict Resimulator::Run(std::string_view recordText, int levelId, int levelVersion) const {
    GhostRecordReadResult read = ReadGhostRecord(recordText);
    if (!read.Clean()) {
        ResimulationVerdict verdict;
        // The outcome stays at its default, CannotRace; of several problems the first is reported.
        verdict.reason = "malformed record: " + read.problems.front();
        return verdict;
    }
    return Run(read.record, levelId, levelVersion);
}

namespace {

ResimulationVerdict CannotRace(std::string reason) {
    ResimulationVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

// Why a record cannot be raced at all, or nothing: the rules the game's recorder keeps.
std::optional<std::string> UnraceableRecord(const RecordDTO& record) {
    const std::array<const std::vector<int>*, 5> samples = {&record.posX, &record.posY, &record.velX, &record.velY,
                                                            &record.rot};
    for (const auto* member : samples) {
        // Equal lengths let the sample comparison index all five arrays with one counter.
        if (member->size() != record.posX.size()) return std::string("sample arrays of different lengths");
    }
    if (record.posX.empty()) return std::string("no samples");
    if (record.posX.size() >= static_cast<std::size_t>(GHOST_MAX_SAMPLES)) {
        return fmt::format("{} samples, longer than a run may be", record.posX.size());
    }
    // Presses and releases alternate from a press, ascending, within the run.
    const int lastStep = (static_cast<int>(record.posX.size()) + 1) * GHOST_SAMPLE_STEPS;
    // A run may end with the button still held, so one press more than releases is allowed: 2
    // presses pass with 1 or 2 releases, not with 0 or 3.
    if (record.uf.size() > record.df.size() || record.df.size() > record.uf.size() + 1) {
        return std::string("presses and releases do not alternate");
    }
    std::vector<int> steps;
    for (std::size_t i = 0; i < record.df.size(); ++i) {
        steps.push_back(record.df[i]);
        // Presses {10, 50} and releases {30} merge to 10, 30, 50.
        if (i < record.uf.size()) steps.push_back(record.uf[i]);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps must rise strictly, so a press and a release on the same step are refused too.
        if (steps[i] < 0 || (i > 0 && steps[i] <= steps[i - 1])) {
            return fmt::format("inputs out of order at step {}", steps[i]);
        }
        // With 50 steps between samples, 6 samples give a limit of 350: step 349 passes, step 350
        // does not.
        if (steps[i] >= lastStep) return fmt::format("an input at step {}, after the run ended", steps[i]);
    }
    return std::nullopt;
}

}  // namespace

ResimulationVerdict Resimulator::Run(const RecordDTO& record, int levelId, int levelVersion) const {
    auto level = _levels.find(levelId);
    if (level == _levels.end()) return CannotRace(fmt::format("no level {}", levelId));
    if (levelVersion != 0 && level->second.version != levelVersion) {
        return CannotRace(fmt::format("level {} has version {}, not {}", levelId, level->second.version, levelVersion));
    }
    const auto& templates = ShippedCarTemplates();
    auto model =
        std::find_if(templates.begin(), templates.end(), [&](const CarTemplate& t) { return t.CarId == record.carId; });
    auto config = std::find_if(_carConfigs.begin(), _carConfigs.end(),
                               [&](const CarConfigDTO& c) { return c.id == record.carId; });
    // The template is needed to build the car and the configuration to set its stats, so the id
    // must be in both.
    if (model == templates.end() || config == _carConfigs.end())
        return CannotRace(fmt::format("no car {}", record.carId));
    if (auto problem = UnraceableRecord(record)) return CannotRace(*problem);

    TestClock clock;
    Engine engine{clock};
    engine.SetTargetFrameRate(0);
    engine.RunFrame();  // the first frame only starts the clock
    auto step = [&] {
        // Time moves just here, by one fixed step per frame, so the run does not depend on the
        // machine's speed.
        clock.Advance(Time::FIXED_DELTA);
        engine.RunFrame();
    };
    GameObject& root = BuildLevel(engine, level->second);
    Level& built = *root.GetComponent<Level>();
    Vec2 start;
    if (GameObject* marker = built.CarStartPosition.Get()) start = marker->GetTransform().Position().XY();
    // As the race makes the player's car (race_controller.cpp): at the start marker, upright, armed.
    Car& car = BuildCar(engine, *model, start, 0);
    car.SetStats(StatsOfLevels(*config, CarStatTables::Defaults()));
    car.SetAsMyCar();
    car.PlayInputs(record);

    ResimulationVerdict verdict;
    verdict.outcome = ResimulationOutcome::Same;
    const int recorded = static_cast<int>(record.posX.size());
    const ResimulationTolerance& tolerance = _tolerance;
    auto sampled = car.OnCarTransformSave.Subscribe([&](Vec2 p, Vec2 v, float r) {
        // The first difference stands: a later sample must not overwrite its step and member.
        if (verdict.outcome != ResimulationOutcome::Same) return;
        const auto k = static_cast<std::size_t>(verdict.samples);
        const int raceStep = (verdict.samples + 1) * GHOST_SAMPLE_STEPS;
        // Also keeps k inside the record's arrays below.
        if (verdict.samples >= recorded) {
            // The record ended, but the car raced on without finishing.
            verdict = {ResimulationOutcome::Differs, raceStep, "finish", GHOST_SAMPLE_STEPS, verdict.samples, {}};
            return;
        }
        // Each entry holds the deviation minus its tolerance, so a positive number is a miss. With
        // tolerance 5, recorded 1000 and raced 1007 leave 2; the tolerance is added back below to
        // report 7.
        const std::array<std::pair<const char*, int>, 5> members = {{
            {"posX", std::abs(record.posX[k] - ScaleForRecord(p.x, GHOST_POSITION_SCALE)) - tolerance.position},
            {"posY", std::abs(record.posY[k] - ScaleForRecord(p.y, GHOST_POSITION_SCALE)) - tolerance.position},
            {"velX", std::abs(record.velX[k] - ScaleForRecord(v.x, GHOST_POSITION_SCALE)) - tolerance.velocity},
            {"velY", std::abs(record.velY[k] - ScaleForRecord(v.y, GHOST_POSITION_SCALE)) - tolerance.velocity},
            {"rot", std::abs(record.rot[k] - ScaleForRecord(r, GHOST_ROTATION_SCALE)) - tolerance.rotation},
        }};
        for (const auto& [name, over] : members) {
            if (over <= 0) continue;
            const int allowed = name[0] == 'p'   ? tolerance.position
                                : name[0] == 'v' ? tolerance.velocity
                                                 : tolerance.rotation;
            verdict = {ResimulationOutcome::Differs, raceStep, name, over + allowed, verdict.samples, {}};
            return;
        }
        ++verdict.samples;
    });
    std::optional<int> finishStep;
    auto finished = car.OnFinishLineReached.Subscribe([&](Car& c) { finishStep = c.FixedFrameCount - c.StartFrame(); });

    step();  // the car's first step, as in the countdown
    car.StartCar();
    // The parts start between the same two steps as the car, which fixes their timing relative to
    // it.
    built.StartMovingParts();
    // The record's run finished before its next sample was due.
    const int lastStep = (recorded + 1) * GHOST_SAMPLE_STEPS;
    // The callbacks set the finish and the difference inside step(); the step limit ends a run
    // whose car never finishes.
    for (int raceStep = 0; raceStep <= lastStep && !finishStep && verdict.outcome == ResimulationOutcome::Same;
         ++raceStep) {
        step();
    }
    if (verdict.outcome != ResimulationOutcome::Same) return verdict;
    // Matching samples are not enough: the car must also have finished with all of the recorded
    // ones taken.
    if (!finishStep || verdict.samples != recorded) {
        // Finished before the record's samples ran out.
        const int at = finishStep.value_or(lastStep);
        // With 50 steps between samples, 6 recorded samples and a finish at step 270 leave 5
        // compared and report 300 - 270 = 30 steps.
        verdict = {ResimulationOutcome::Differs, at, "finish", recorded * GHOST_SAMPLE_STEPS - at, verdict.samples, {}};
    }
    return verdict;
}

}  // namespace zk
