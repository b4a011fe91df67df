#include "server/settings.h"

#include "common/settings_file.h"
#include "server/storage/pg/pg_database.h"

namespace zk::server {

bool ValidateServerSettings(const ServerSettings& s, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (s.pepper.empty()) return fail("'pepper' must not be empty");
    if (s.jwtLifetimeSeconds <= 0) return fail("'jwtLifetimeSeconds' must be positive");
    if (s.rememberedSalts < 1) return fail("'rememberedSalts' must be positive");
    if (s.sharedSaltSeconds < 1) return fail("'sharedSaltSeconds' must be positive");
    if (s.maxConnections < 1 || s.maxConnectionsPerAddress < 1)
        return fail("'maxConnections' and 'maxConnectionsPerAddress' must be positive");
    if (s.support.ticketsPerAddress < 0 || s.support.ticketsPerSender < 0 || s.support.windowSeconds < 1)
        return fail("'support' limits must not be negative and 'support.windowSeconds' must be positive");
    if (s.passwordHashIterations < 1) return fail("'passwordHashIterations' must be at least 1");
    if (s.passwordHashThreads < 0) return fail("'passwordHashThreads' must not be negative");
    if (s.maxBodyBytes < 1024) return fail("'maxBodyBytes' must be at least 1024");
    if (s.config.arenaConfigs.empty()) return fail("'config.arenaConfigs' must not be empty");
    for (const auto& arena : s.config.arenaConfigs)
        if (arena.rewardGolds.empty()) return fail("'config.arenaConfigs[].rewardGolds' must not be empty");
    if (s.config.carConfigs.empty()) return fail("'config.carConfigs' must not be empty");
    if (s.leaderboard.seasonLengthSeconds <= 0) return fail("'leaderboard.seasonLengthSeconds' must be positive");
    if (s.leaderboard.mainPageRows < 1 || s.leaderboard.maxPageRows < 1)
        return fail("'leaderboard' row counts must be positive");
    if (s.tournament.lengthSeconds <= 0 || s.tournament.groupSize < 1)
        return fail("'tournament' length and group size must be positive");
    if (s.match.initialBand < 1 || s.match.maxBand < s.match.initialBand)
        return fail("'match' bands must be positive and maxBand at least initialBand");
    if (s.match.ghostPoolBytes < 0) return fail("'match.ghostPoolBytes' must not be negative");
    if (s.match.levelCount < 0 || s.match.maxRaceSeconds < 1 || s.match.maxRaceSeconds > 24 * 3600)
        return fail("'match.levelCount' must not be negative and 'match.maxRaceSeconds' within 1..86400");
    if (!s.db.empty() && s.db.rfind("sqlite:", 0) != 0 && !ParsePgUrl(s.db))
        return fail("'db' must be sqlite:PATH or postgresql://USER@HOST:PORT/DB");
    if (s.logLevel != "debug" && s.logLevel != "info" && s.logLevel != "warning" && s.logLevel != "error")
        return fail("'logLevel' must be \"debug\", \"info\", \"warning\" or \"error\"");
    if (s.dbSynchronous != "NORMAL" && s.dbSynchronous != "FULL")
        return fail("'dbSynchronous' must be \"NORMAL\" or \"FULL\"");
    return true;
}

bool LoadServerSettings(const std::filesystem::path& file, ServerSettings& out, std::string* error) {
    return LoadSettingsFile(file, out, error, ValidateServerSettings);
}

std::string DefaultServerSettingsText() {
    return ToJsonValue(ServerSettings{}).dump(2);
}

}  // namespace zk::server
