// zipkart-platform: the stand-in for the phone platform's outside services. See `zipkart-platform --help`.

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>

#include "engine/core/log.h"
#include "platform/analytics/analytics_report.h"
#include "platform/analytics/event_files.h"
#include "platform/platform_app.h"

int main(int argc, char** argv) {
    using namespace zk::platform;
    CLI::App cli{"zipkart-platform: the phone platform's services (store, ...) for the Zipkart game"};
    std::string listen, dataDir, settingsFile;
    bool printDefaults = false;
    cli.add_option("--listen", listen, "HOST:PORT to serve on (default 127.0.0.1:8090)");
    cli.add_option("--data-dir", dataDir, "data directory (signing key, database, log)");
    cli.add_option("--settings", settingsFile, "JSON settings file; keys it lacks keep their defaults");
    cli.add_flag("--print-default-settings", printDefaults, "print the built-in settings as JSON and exit");
    auto* publicKeys = cli.add_subcommand(
        "public-keys", "print the zipkart-server settings that trust this platform's signatures, and exit");
    auto* analyticsReport = cli.add_subcommand(
        "analytics-report", "print the analytics collector's events of one day: counts, funnel, drops; and exit");
    std::string reportDay;
    analyticsReport->add_option("--day", reportDay, "the day as YYYY-MM-DD (UTC; default today)");
    CLI11_PARSE(cli, argc, argv);

    if (printDefaults) {
        std::cout << DefaultServiceSettingsText() << "\n";
        return 0;
    }
    ServiceSettings settings;
    std::string error;
    if (!settingsFile.empty() && !LoadServiceSettings(settingsFile, settings, &error)) {
        std::cerr << "zipkart-platform: settings: " << error << "\n";
        return 2;
    }
    if (!listen.empty()) settings.listen = listen;
    if (!dataDir.empty()) settings.dataDir = dataDir;
    if (!ValidateServiceSettings(settings, &error)) {
        std::cerr << "zipkart-platform: settings: " << error << "\n";
        return 2;
    }
    if (*analyticsReport) {
        if (reportDay.empty()) reportDay = UtcDay(std::time(nullptr));
        if (!IsUtcDay(reportDay)) {
            std::cerr << "zipkart-platform: --day must be YYYY-MM-DD\n";
            return 2;
        }
        try {
            std::cout << FormatAnalyticsReport(ReadAnalyticsReport(DataDirOf(settings), reportDay));
        } catch (const std::exception& e) {
            std::cerr << "zipkart-platform: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    zk::log::SetFileLevel(zk::log::LevelNamed(settings.logLevel));
    zk::log::Open(DataDirOf(settings), "zipkart-platform.log");

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const std::int64_t clockOffset = settings.clockOffsetSeconds;
    PlatformApp app(settings, [clockOffset] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(now).count() + clockOffset;
    });
    if (!app.Open(&error)) {
        std::cerr << "zipkart-platform: " << error << "\n";
        return 1;
    }
    if (*publicKeys) {
        std::cout << app.TrustSettingsText() << "\n";
        return 0;
    }
    if (!app.Start(&error)) {
        std::cerr << "zipkart-platform: " << error << "\n";
        return 1;
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    zk::log::Info("stopping signal={}", received);
    app.Stop();
    zk::log::Info("stopped");
    zk::log::Close();
    return 0;
}
