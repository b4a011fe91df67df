#include "server/seed.h"

#include <fstream>
#include <regex>
#include <sstream>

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

std::uint32_t Word(const std::string& digest, std::size_t at) {
    return static_cast<std::uint32_t>(std::stoul(digest.substr(at, 8), nullptr, 16));
}

}  // namespace

SeedReport LoadSeedGhosts(const std::filesystem::path& dir, MatchStore& store, const ServerSettings& settings,
                          std::int64_t now) {
    SeedReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return report;
    const std::regex levelName(R"(level(\d{1,4})(?:_v(\d{1,6}))?)");
    int maxTrophy = settings.config.arenaConfigs.back().baseTrophy + 200;
    for (const auto& levelDir : std::filesystem::directory_iterator(dir, ec)) {
        std::smatch match;
        std::string name = levelDir.path().filename().string();
        if (!levelDir.is_directory() || !std::regex_match(name, match, levelName)) continue;
        int levelId = std::stoi(match[1]);
        int version = match[2].matched ? std::stoi(match[2]) : 1;
        for (const auto& file : std::filesystem::directory_iterator(levelDir.path(), ec)) {
            if (file.path().extension() != ".json") continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            std::string record = text.str();
            while (!record.empty() && (record.back() == '\n' || record.back() == '\r' || record.back() == ' '))
                record.pop_back();
            auto run = ReadGhostRecord(record).record;
            // A seed has no race time of its own: take the one its samples imply.
            std::string verdict = CheckGhost(record, TypicalRaceTime(GhostSampleCount(run)), run.carId,
                                             GhostLimits{settings.match.maxCarSpeed});
            if (verdict != "ok") {
                log::Warning("seed ghost rejected file={} reason=\"{}\"", file.path().string(), verdict);
                ++report.rejected;
                continue;
            }
            SeedGhost ghost;
            ghost.seedKey = name + "/" + file.path().filename().string();
            std::string digest = crypto::Sha256Hex(ghost.seedKey);
            ghost.levelId = levelId;
            ghost.levelVersion = version;
            ghost.trophy = static_cast<int>(Word(digest, 0) % static_cast<std::uint32_t>(maxTrophy));
            std::uint32_t n = Word(digest, 8);
            ghost.nickname = std::string(SYLLABLES[n % 14]) + SYLLABLES[(n / 14) % 14] + SYLLABLES[(n / 196) % 14];
            ghost.nickname[0] = static_cast<char>(ghost.nickname[0] - 'a' + 'A');
            ghost.nickname += std::to_string(Word(digest, 16) % 100);
            ghost.country = COUNTRIES[Word(digest, 24) % 16];
            ghost.carId = run.carId;
            ghost.record = record;
            if (store.AddSeedGhost(ghost, now))
                ++report.added;
            else
                ++report.known;
        }
    }
    return report;
}

}  // namespace zk::server
