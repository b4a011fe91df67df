// zipkart-platform: the stand-in for the phone platform's outside services. See `zipkart-platform --help`.

#include <CLI/CLI.hpp>

#include <ctime>
#include <iostream>

#include "platform/analytics/analytics_report.h"
#include "platform/analytics/event_files.h"
#include "platform/platform_app.h"
#include "platform/social/social_directory.h"
#include "server/http/service_main.h"

// Picks one mode per run, in a fixed order: printing defaults, the report, the keys, seeding, and
// serving when none of these was asked for. Each mode is placed after just the setup it needs, so
// moving one changes what must work before it.
int main(int argc, char** argv) {
    using namespace zk::platform;
    CLI::App cli{"zipkart-platform: the phone platform's services (store, ...) for the Zipkart game"};
    std::string listen, dataDir, settingsFile;
    bool printDefaults = false;
    cli.add_option("--listen", listen, "HOST:PORT to serve on (default 127.0.0.1:8090)");
    cli.add_option("--data-dir", dataDir, "data directory (signing key, database, log)");
    cli.add_option("--settings", settingsFile, "JSON settings file; keys it lacks keep their defaults");
    cli.add_flag("--print-default-settings", printDefaults, "print the built-in settings as JSON and exit");
    // The returned pointer is kept because the subcommand tests as true once it was given on the
    // command line.
    auto* publicKeys = cli.add_subcommand(
        "public-keys", "print the zipkart-server settings that trust this platform's signatures, and exit");
    int seedAccounts = 0;
    bool seedFriends = false;
    auto* socialSeed = cli.add_subcommand(
        "social-seed", "make social accounts on this machine (listed after those there are) for tests and demos");
    // Required only when social-seed itself is used; a count outside 1 to 1000 is refused while
    // parsing.
    socialSeed->add_option("--accounts", seedAccounts, "how many accounts to make")
        ->required()
        ->check(CLI::Range(1, 1000));
    socialSeed->add_flag("--friends", seedFriends, "make the new accounts all friends of each other");
    auto* analyticsReport = cli.add_subcommand(
        "analytics-report", "print the analytics collector's events of one day: counts, funnel, drops; and exit");
    std::string reportDay;
    analyticsReport->add_option("--day", reportDay, "the day as YYYY-MM-DD (UTC; default today)");
    // Returns from main by itself on a parse error and after --help.
    CLI11_PARSE(cli, argc, argv);

    // Comes before the settings are read, so it works whatever state the settings file is in.
    if (printDefaults) {
        std::cout << DefaultServiceSettingsText() << "\n";
        return 0;
    }
    zk::server::ServiceMain service("zipkart-platform");
    ServiceSettings settings;
    // Only options that were given replace a setting; an empty string means not given.
    auto overrides = [&](ServiceSettings& s) {
        if (!listen.empty()) s.listen = listen;
        if (!dataDir.empty()) s.dataDir = dataDir;
    };
    if (!service.ReadSettings(settingsFile, settings, &LoadServiceSettings, overrides, &ValidateServiceSettings))
        return 2;
    // Runs before Prepare and Open, as the report needs only the data directory and not a running
    // platform.
    if (*analyticsReport) {
        // The default day follows the machine's clock, without the clock offset from the settings
        // that the app's own clock adds.
        if (reportDay.empty()) reportDay = UtcDay(std::time(nullptr));
        // Exit code 2 marks wrong input, the same as for settings that cannot be read.
        if (!IsUtcDay(reportDay)) return service.Fail("--day must be YYYY-MM-DD", 2);
        try {
            std::cout << FormatAnalyticsReport(ReadAnalyticsReport(DataDirOf(settings), reportDay));
        } catch (const std::exception& e) {
            return service.Fail(e.what());
        }
        return 0;
    }
    service.Prepare(DataDirOf(settings), "zipkart-platform.log", settings.logLevel);

    const std::int64_t clockOffset = settings.clockOffsetSeconds;
    // The offset is captured by value, so the clock does not depend on the settings object.
    PlatformApp app(settings, [clockOffset] { return zk::server::UnixSeconds() + clockOffset; });
    // The two subcommands below use the app, so it has to be open first.
    if (std::string error; !app.Open(&error)) return service.Fail(error);
    if (*publicKeys) {
        std::cout << app.TrustSettingsText() << "\n";
        return 0;
    }
    if (*socialSeed) {
        try {
            // Accounts are printed only after Seed has returned, so a failure inside it prints
            // none.
            for (const auto& account : SocialDirectory(app.Context()).Seed(seedAccounts, seedFriends))
                std::cout << account.id << " " << account.name << "\n";
        } catch (const std::exception& e) {
            return service.Fail(std::string("social-seed: ") + e.what());
        }
        return 0;
    }
    return service.Serve(app);
}
