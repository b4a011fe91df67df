/*
 * Connects the race simulator to the server's settings, to the checks of uploaded runs and to a
 * command-line tool. MakeResimulator builds the simulator and confirms its levels can be read;
 * ResimulationVerdicts wraps it as a function that judges one run, and ResimulateCommand builds
 * its own to judge one file. Both also compare the car named inside the record with the car
 * claimed for it.
 */
#include "server/resimulation_check.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "game/race/level/level_loader.h"

namespace zk::server {

std::shared_ptr<const Resimulator> MakeResimulator(const ServerSettings& settings, std::string* error) {
    const std::filesystem::path dir = settings.resimulation.levelsDir.empty()
                                          ? DefaultLevelsDir()
                                          : std::filesystem::path(settings.resimulation.levelsDir);
    // The one configured tolerance fills all three fields of ResimulationTolerance.
    const int t = settings.resimulation.tolerance;
    auto resimulator =
        std::make_shared<const Resimulator>(dir, settings.config.carConfigs, ResimulationTolerance{t, t, t});
    // Checks levels 1 to levelCount up front, so a missing map shows here and not at the first run
    // on it. The first unreadable level ends the search and is the one named.
    for (int level = 1; level <= settings.match.levelCount; ++level) {
        if (!resimulator->HasLevel(level)) {
            if (error != nullptr) {
                *error = fmt::format(
                    "resimulation: level {} cannot be read from {} (set resimulation.levelsDir, or "
                    "resimulation.threads to 0 to race no uploaded run again)",
                    level, dir.string());
            }
            return nullptr;
        }
    }
    return resimulator;
}

namespace {

RunCheckVerdict::Outcome OutcomeOf(ResimulationOutcome outcome) {
    switch (outcome) {
        case ResimulationOutcome::Same:
            return RunCheckVerdict::Outcome::Same;
        case ResimulationOutcome::Differs:
            return RunCheckVerdict::Outcome::Differs;
        case ResimulationOutcome::CannotRace:
            return RunCheckVerdict::Outcome::CannotRace;
    }
    // Reached only by a value outside the enumerators, which counts as a run that can't be raced.
    return RunCheckVerdict::Outcome::CannotRace;
}

}  // namespace

RunVerdictFn ResimulationVerdicts(std::shared_ptr<const Resimulator> resimulator) {
    // The lambda shares ownership, so the simulator lives as long as any copy of the returned
    // function.
    return [resimulator = std::move(resimulator)](const RunToCheck& run) {
        const ResimulationVerdict verdict =
            resimulator->Run(run.ghost.ghost.record, run.ghost.levelId, run.ghost.levelVersion);
        // A record can race the same again and still belong to another car than the result claims,
        // so a Same verdict is kept only if the two car ids agree.
        if (verdict.outcome == ResimulationOutcome::Same &&
            ReadGhostRecord(run.ghost.ghost.record).record.carId != run.ghost.ghost.carId) {
            return RunCheckVerdict{RunCheckVerdict::Outcome::CannotRace,
                                   "cannot be raced: the record is of another car than the result"};
        }
        return RunCheckVerdict{OutcomeOf(verdict.outcome), verdict.Describe()};
    };
}

int ResimulateCommand(const ServerSettings& settings, int level, int carId, const std::string& file, std::ostream& out,
                      std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "zipkart-server: cannot read " << file << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    auto resimulator = MakeResimulator(settings, &problem);
    if (!resimulator) {
        err << "zipkart-server: " << problem << "\n";
        return 2;
    }
    GhostRecordReadResult read = ReadGhostRecord(text.str());
    ResimulationVerdict verdict;
    // The car id is compared only when the record read cleanly; otherwise Run gives the verdict.
    // On a mismatch nothing is raced: only the reason is set, and the outcome keeps its default.
    if (read.Clean() && read.record.carId != carId) {
        verdict.reason = fmt::format("the record is of car {}, not {}", read.record.carId, carId);
    } else {
        verdict = resimulator->Run(text.str(), level);
    }
    out << verdict.Describe() << "\n";
    // The outcome becomes the process's exit code; 2 is shared with the early returns above, which
    // write to `err` and print no verdict.
    switch (verdict.outcome) {
        case ResimulationOutcome::Same:
            return 0;
        case ResimulationOutcome::Differs:
            return 1;
        case ResimulationOutcome::CannotRace:
            return 2;
    }
    return 2;
}

}  // namespace zk::server
