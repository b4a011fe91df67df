#include "platform/service_settings.h"

#include <fstream>
#include <sstream>

#include "engine/core/paths.h"

namespace zk::platform {

bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the settings file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ServiceSettings loaded;
    std::string reason;
    if (!FromJson(text.str(), loaded, &reason)) {
        if (error) *error = reason.rfind("not JSON", 0) == 0 ? "the settings file is not JSON" : reason;
        return false;
    }
    if (!ValidateServiceSettings(loaded, error)) return false;
    out = std::move(loaded);
    return true;
}

bool ValidateServiceSettings(const ServiceSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (settings.threads < 1 || settings.threads > 64) return fail("'threads' must be 1 to 64");
    if (settings.logLevel != "debug" && settings.logLevel != "info" && settings.logLevel != "warning" &&
        settings.logLevel != "error")
        return fail("'logLevel' must be debug, info, warning or error");
    return ValidateStoreSettings(settings.store, error);
}

std::string DefaultServiceSettingsText() {
    return ToJsonValue(ServiceSettings{}).dump(2);
}

std::filesystem::path DataDirOf(const ServiceSettings& settings) {
    if (!settings.dataDir.empty()) return settings.dataDir;
    return DefaultDataDir().parent_path() / "zipkart-platform";
}

}  // namespace zk::platform
