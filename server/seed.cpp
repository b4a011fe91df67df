/*
 * Fills the match store with ghosts read from a folder tree. LoadSeedGhosts walks the tree, has
 * ParseLevelFolder turn a folder name into a level and version, and takes that folder's plausible
 * runs from ReadLevelRuns, sorted slowest first. A run's place in that order sets its trophies,
 * while nickname and country come from a SHA-256 digest of its key, so no random numbers or saved
 * state are needed to repeat them. The store decides whether a ghost is new, and the report counts
 * the outcome.
 */
#include "server/seed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "common/crypto.h"
#include "common/ghost_record.h"
#include "engine/core/log.h"
#include "server/core/ghost_check.h"

namespace zk::server {

namespace {

constexpr const char* SYLLABLES[] = {"ka", "ro", "mi", "zu", "te", "lo", "vi",
                                     "na", "do", "se", "ri", "po", "ju", "fa"};
constexpr const char* COUNTRIES[] = {"us", "de", "fr", "gb", "tr", "br", "jp", "kr",
                                     "it", "es", "ca", "mx", "pl", "nl", "se", "in"};

// "level<id>" or "level<id>_v<version>" → (id, version); none for any other name.
std::optional<std::pair<int, int>> ParseLevelFolder(const std::string& name) {
    // "level12" gives (12, 1) and "level12_v3" gives (12, 3). An id may have at most four digits,
    // and nothing may be left over after the numbers, so "level12x", "level12_v" and "level12_v3b"
    // give nothing.
    if (name.rfind("level", 0) != 0) return std::nullopt;
    const char* p = name.data() + 5;
    const char* end = name.data() + name.size();
    int id = 0, version = 1;
    auto [afterId, idError] = std::from_chars(p, end, id);
    if (idError != std::errc() || afterId == p || id < 0 || afterId - p > 4) return std::nullopt;
    if (afterId == end) return std::pair{id, version};
    if (end - afterId < 3 || afterId[0] != '_' || afterId[1] != 'v') return std::nullopt;
    auto [afterVersion, versionError] = std::from_chars(afterId + 2, end, version);
    if (versionError != std::errc() || afterVersion != end || version < 0) return std::nullopt;
    return std::pair{id, version};
}

// Eight hex digits are 32 bits, so offsets eight apart read separate parts of the digest; `at` + 8
// must stay within its 64 digits.
std::uint32_t Word(const std::string& digest, std::size_t at) {
    return static_cast<std::uint32_t>(std::stoul(digest.substr(at, 8), nullptr, 16));
}

// Trophies by skill: within a level the slowest run gets 0 and the fastest `maxTrophy`, the rest on a
// curve that keeps the slow half near the bottom, where new players start, and spreads the fast ones out.
int TrophyForRank(std::size_t slowestFirst, std::size_t count, int maxTrophy) {
    // A lone run gets 0, which also keeps the division below away from zero. With five runs and a
    // maximum of 1000 the results are 0, 63, 250, 563 and 1000.
    if (count < 2) return 0;
    const double x = static_cast<double>(slowestFirst) / static_cast<double>(count - 1);
    return static_cast<int>(std::lround(maxTrophy * x * x));
}

struct SeedRun {
    std::string key;
    std::string record;
    int carId = 0;
    int samples = 0;
};

// The plausible runs of one level folder; rejected files are logged and counted.
std::vector<SeedRun> ReadLevelRuns(const std::filesystem::path& levelDir, const std::string& name,
                                   const ServerSettings& settings, SeedReport& report) {
    std::vector<SeedRun> runs;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(levelDir, ec)) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string record = text.str();
        while (!record.empty() && (record.back() == '\n' || record.back() == '\r' || record.back() == ' '))
            record.pop_back();
        auto run = ReadGhostRecord(record).record;
        // A seed has no race time of its own: take the one its samples imply.
        const int samples = GhostSampleCount(run);
        std::string verdict =
            CheckGhost(record, TypicalRaceTime(samples), run.carId, GhostLimitsFor(settings.match.maxCarSpeed));
        if (verdict != "ok") {
            log::Warning("seed ghost rejected file={} reason=\"{}\"", file.path().string(), verdict);
            ++report.rejected;
            continue;
        }
        // The key holds the folder and file name but not the path above them, so moving the whole
        // tree keeps a seed's identity, while renaming its file makes it a different seed.
        runs.push_back({name + "/" + file.path().filename().string(), std::move(record), run.carId, samples});
    }
    // Slowest first (more samples, a longer race); the key settles ties, so the order is the same every time.
    std::sort(runs.begin(), runs.end(), [](const SeedRun& a, const SeedRun& b) {
        return a.samples != b.samples ? a.samples > b.samples : a.key < b.key;
    });
    return runs;
}

}  // namespace

SeedReport LoadSeedGhosts(const std::filesystem::path& dir, MatchStore& store, const ServerSettings& settings,
                          std::int64_t now) {
    SeedReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return report;
    // The fastest run of a level with several lands 200 above the last arena's base trophy.
    // `arenaConfigs` must not be empty, as back() needs an element.
    int maxTrophy = settings.config.arenaConfigs.back().baseTrophy + 200;
    for (const auto& levelDir : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = levelDir.path().filename().string();
        auto level = ParseLevelFolder(name);
        if (!levelDir.is_directory() || !level) continue;
        auto [levelId, version] = *level;
        auto runs = ReadLevelRuns(levelDir.path(), name, settings, report);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SeedGhost ghost;
            ghost.seedKey = runs[i].key;
            std::string digest = crypto::Sha256Hex(ghost.seedKey);
            ghost.levelId = levelId;
            ghost.levelVersion = version;
            ghost.trophy = TrophyForRank(i, runs.size(), maxTrophy);
            std::uint32_t n = Word(digest, 8);
            // The word is read as three base-14 digits, lowest first: 1000 gives 6, 1 and 5, hence
            // "Virolo" once capitalised. 14 is the length of SYLLABLES and 16 below that of
            // COUNTRIES, so these numbers must change with the tables.
            ghost.nickname = std::string(SYLLABLES[n % 14]) + SYLLABLES[(n / 14) % 14] + SYLLABLES[(n / 196) % 14];
            ghost.nickname[0] = static_cast<char>(ghost.nickname[0] - 'a' + 'A');
            ghost.nickname += std::to_string(Word(digest, 16) % 100);
            ghost.country = COUNTRIES[Word(digest, 24) % 16];
            ghost.carId = runs[i].carId;
            ghost.record = std::move(runs[i].record);
            if (store.AddSeedGhost(ghost, now))
                ++report.added;
            else
                ++report.known;
        }
    }
    return report;
}

}  // namespace zk::server
