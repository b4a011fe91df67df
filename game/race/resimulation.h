#pragma once
// Races a recorded run again from its own inputs: the record's car, alone on a fresh copy of its level, is
// driven by the record's presses and releases (never snapped to its samples), and the samples it takes
// are compared with the record's, as is the step at which it finishes. A run made by the game comes out
// the same, since a car's run depends on its inputs alone (car.h); an edited one does not. The server's
// strongest check of an uploaded run, and `zipkart-server resimulate`.
//
// Thread safety: a Resimulator is read-only once made; Run may be called from any number of threads at
// once (each run builds an engine of its own).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/ghost_record.h"
#include "common/wire/config_dto.h"
#include "game/race/level/level_map.h"

namespace zk {

// How far a raced sample may be from the recorded one, in record units (thousandths of a unit or of a unit
// per second, hundredths of a degree). The game and the server run the same code with the same floating
// point, so a genuine run comes out exactly; the margin only absorbs a last-digit truncation.
struct ResimulationTolerance {
    int position = 5;
    int velocity = 5;
    int rotation = 5;
};

enum class ResimulationOutcome {
    Same,        // every sample within the tolerance, finished where the record ends
    Differs,     // a sample out of the tolerance, or the finish elsewhere
    CannotRace,  // unknown level or car, a malformed or over-long record
};

struct ResimulationVerdict {
    ResimulationOutcome outcome = ResimulationOutcome::CannotRace;
    int step = 0;        // Differs: race step where the run first differs
    std::string member;  // Differs: "posX", "posY", "velX", "velY", "rot" or "finish"
    int difference = 0;  // Differs: |recorded - raced| there, in record units (steps for "finish")
    int samples = 0;     // samples raced and compared
    std::string reason;  // CannotRace: why

    // One line for logs and the command line, e.g. "differs from step 350: posY by 212".
    std::string Describe() const;
};

class Resimulator {
  public:
    // Reads the shipped level maps from `levelsDir` (a map that cannot be read leaves its level unknown);
    // `carConfigs` are the stat levels per car id the server's configuration hands the game.
    Resimulator(const std::filesystem::path& levelsDir, std::vector<CarConfigDTO> carConfigs,
                ResimulationTolerance tolerance = {});

    // `record` raced on level `levelId` of `levelVersion` (0: whatever version is shipped).
    ResimulationVerdict Run(const RecordDTO& record, int levelId, int levelVersion = 0) const;
    // The same for a record text, read with the shared reader: a text it cannot take whole cannot be raced.
    ResimulationVerdict Run(std::string_view recordText, int levelId, int levelVersion = 0) const;

    bool HasLevel(int levelId) const { return _levels.contains(levelId); }
    const ResimulationTolerance& Tolerance() const { return _tolerance; }

  private:
    std::map<int, LevelMap> _levels;
    std::vector<CarConfigDTO> _carConfigs;
    ResimulationTolerance _tolerance;
};

}  // namespace zk
