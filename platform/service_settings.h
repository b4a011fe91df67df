#pragma once
// Settings of zipkart-platform: one JSON file (`--settings FILE`), every key it lacks keeping the default
// below. Each module keeps its own settings in a nested record of its name.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/record.h"
#include "platform/ads/ads_settings.h"
#include "platform/analytics/analytics_settings.h"
#include "platform/notifications/notifications_settings.h"
#include "platform/store/store_settings.h"

namespace zk::platform {

struct ServiceSettings {
    std::string listen = "127.0.0.1:8090";
    // Holds the database, the signing key and the log; empty means the user's data folder
    // (zipkart-platform inside it).
    std::string dataDir;
    // "debug", "info", "warning" or "error".
    std::string logLevel = "info";
    int threads = 2;
    // A test setting: the platform's clock runs this many seconds ahead of the system's, so a test can
    // restart it "later" and see what falls due by then (notifications, late deliveries). 0 in use.
    std::int64_t clockOffsetSeconds = 0;
    StoreSettings store;
    NotificationsSettings notifications;
    AnalyticsSettings analytics;
    AdNetworksSettings ads;
};
ZK_RECORD(ServiceSettings, listen, dataDir, logLevel, threads, clockOffsetSeconds, store, notifications, analytics, ads)

// Reads `file` over the defaults; false, with a reason naming keys (never values), when it cannot be read,
// is not a JSON object, or holds a value of the wrong type or one that cannot work.
bool LoadServiceSettings(const std::filesystem::path& file, ServiceSettings& out, std::string* error);
// False, with the reason, for values that cannot work.
bool ValidateServiceSettings(const ServiceSettings& settings, std::string* error);
std::string DefaultServiceSettingsText();
// The data directory the settings name, or the default one.
std::filesystem::path DataDirOf(const ServiceSettings& settings);

}  // namespace zk::platform
