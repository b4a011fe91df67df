/*
 * Loads, checks and prints the service settings and picks the data directory. Loading passes the
 * validator along, so a file is held to the same rules as settings built in code.
 */
#include "platform/service_settings.h"

#include "common/settings_file.h"
#include "engine/core/paths.h"

namespace zk::platform {

bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& out, std::string* error) {
    return LoadSettingsFile(file, out, error, ValidateServiceSettings);
}

bool ValidateServiceSettings(const ServiceSettings& settings, std::string* error) {
    // Returns false so that a check can set its reason and leave in one statement; `error` may be
    // null.
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (settings.threads < 1 || settings.threads > 64) return fail("'threads' must be 1 to 64");
    if (settings.logLevel != "debug" && settings.logLevel != "info" && settings.logLevel != "warning" &&
        settings.logLevel != "error")
        return fail("'logLevel' must be debug, info, warning or error");
    // Stops at the first record that fails, so a store problem is reported before one in the ads.
    return ValidateStoreSettings(settings.store, error) && ValidateAdNetworksSettings(settings.ads, error);
}

std::string DefaultServiceSettingsText() {
    return ToJsonValue(ServiceSettings{}).dump(2);
}

std::filesystem::path DataDirOf(const ServiceSettings& settings) {
    if (!settings.dataDir.empty()) return settings.dataDir;
    // A sibling of the default directory, not a child: a default of data/game would give
    // data/zipkart-platform.
    return DefaultDataDir().parent_path() / "zipkart-platform";
}

}  // namespace zk::platform
