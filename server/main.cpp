// zipkart-server: the game's backend. See `zipkart-server --help`.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "engine/core/paths.h"
#include "server/admin.h"
#include "server/features/context.h"
#include "server/http/service_main.h"
#include "server/resimulation_check.h"
#include "server/seed.h"
#include "server/seed_players.h"
#include "server/server_app.h"
#include "server/storage/sqlite/sqlite_database.h"

// Parses the command line, settles the settings and then either runs one subcommand and exits or,
// when none was given, serves until a stop signal. The steps build on each other: settings are
// read and checked first, then the log and signal mask are set up, then the app is opened, and the
// commands that need its data run on its context. Printing the defaults and resimulating finish
// earlier, before the app is opened. The exit code carries the result, so scripts can rely on it.
int main(int argc, char** argv) {
    using namespace zk::server;
    CLI::App cli{"zipkart-server: the Zipkart backend"};
    std::string listen, db, settingsFile, dataDir;
    bool printDefaults = false;
    cli.add_option("--listen", listen, "HOST:PORT to serve on (default 127.0.0.1:8080)");
    cli.add_option("--db", db,
                   "sqlite:PATH or postgresql://USER@HOST:PORT/DB (default: zipkart-server.db in the data directory)");
    cli.add_option("--settings", settingsFile, "JSON settings file; keys it lacks keep their defaults");
    cli.add_option("--data-dir", dataDir, "data directory (log, default database)");
    cli.add_flag("--print-default-settings", printDefaults, "print the built-in settings as JSON and exit");
    // The returned pointer tests true after parsing if the subcommand was named. None is required
    // at this level, which is how a plain start falls through to serving.
    auto* seed = cli.add_subcommand("seed", "load seed ghosts (default folder: the seedGhostDir setting)");
    std::string seedDir;
    seed->add_option("--dir", seedDir, "folder holding level<N>/ folders of ghost records");
    auto* tournament = cli.add_subcommand("tournament-create", "add a tournament");
    std::string tournamentId;
    // Zero means "not given" for both, and is replaced further down by the clock and the setting.
    std::int64_t tournamentStart = 0, tournamentLength = 0;
    tournament->add_option("--id", tournamentId, "id (default: T<start date>)");
    tournament->add_option("--start", tournamentStart, "start, Unix seconds (default: now)");
    tournament->add_option("--length", tournamentLength, "length in seconds (default: the setting)");
    auto* players = cli.add_subcommand("seed-players", "add players with trophies (a leaderboard to look at)");
    SeedPlayersOptions playerOptions;
    // Required only when this subcommand is used; a plain start does not ask for it.
    players->add_option("--count", playerOptions.count, "how many")->required();
    players->add_option("--prefix", playerOptions.prefix, "ids seed-PREFIX-N, nicknames PrefixN (default racer)");
    players->add_option("--country", playerOptions.country, "their country code (default us)");
    players->add_option("--top-trophy", playerOptions.topTrophy, "trophies of the first (default 5000)");
    players->add_option("--step", playerOptions.step, "trophies fewer for each next one (default 1)");
    players->add_flag("--population", playerOptions.population,
                      "trophies drawn like players': --zero-share at 0, the rest exponential with --mean-trophy, "
                      "at most --top-trophy");
    players->add_option("--zero-share", playerOptions.zeroShare, "with --population: share at 0 (default 0.4)");
    players->add_option("--mean-trophy", playerOptions.meanTrophy, "with --population: mean of the rest (default 400)");
    players->add_option("--ghost-every", playerOptions.ghostEvery, "every Nth player gets a ghost (default 0: none)");
    players->add_option("--ghost-dir", playerOptions.ghostDir,
                        "the runs handed out as their ghosts (level<N>/ folders)");
    players->add_option("--password", playerOptions.password, "one password they all log in with (benchmarks, tests)");
    auto* stats = cli.add_subcommand("stats", "print counts of players, ghosts, tickets");
    auto* admin = cli.add_subcommand("admin", "support tools: look at a player, change a player's gold");
    // Exactly one of the admin commands must follow, so "admin" alone is a parse error. It also
    // lets both commands share one variable for the user id.
    admin->require_subcommand(1);
    std::string adminUser, grantReason = "support";
    int grantAmount = 0;
    auto* grant = admin->add_subcommand("grant-gold", "add AMOUNT gold (negative takes back) in one ledgered change");
    grant->add_option("USERID", adminUser, "the player's user id")->required();
    grant->add_option("AMOUNT", grantAmount, "gold to add; negative to take back")->required();
    grant->add_option("--reason", grantReason, "kept in the ledger row (default: support)");
    auto* show = admin->add_subcommand("show", "print the player's gold, trophies, cars and crown level as JSON");
    show->add_option("USERID", adminUser, "the player's user id")->required();
    auto* resimulate = cli.add_subcommand("resimulate",
                                          "race a ghost record again from its inputs; exit 0 same run, "
                                          "1 differs, 2 cannot be raced");
    int resimulateLevel = 0, resimulateCar = 0;
    std::string resimulateFile;
    resimulate->add_option("--level", resimulateLevel, "level the run was raced on")->required();
    resimulate->add_option("--car", resimulateCar, "car id the run names")->required();
    resimulate->add_option("FILE", resimulateFile, "the ghost record (JSON)")->required();
    // The macro returns from main on a parse error, and also after printing the text for --help,
    // so what follows sees a complete command line.
    CLI11_PARSE(cli, argc, argv);

    // Done before the settings are read, so the defaults can be printed even when the settings
    // file is missing or broken.
    if (printDefaults) {
        std::cout << DefaultServerSettingsText() << "\n";
        return 0;
    }
    ServiceMain service("zipkart-server");
    ServerSettings settings;
    // ReadSettings runs this after loading the file and before the check, so the command line wins
    // over the file and its values are validated too. An empty string leaves the file's or the
    // built-in value in place.
    auto overrides = [&](ServerSettings& s) {
        if (!listen.empty()) s.listen = listen;
        if (!db.empty()) s.db = db;
        if (!dataDir.empty()) s.dataDir = dataDir;
    };
    // ReadSettings has already printed the reason. The code 2 tells bad settings from a failed
    // start, which gives 1.
    if (!service.ReadSettings(settingsFile, settings, &LoadServerSettings, overrides, &ValidateServerSettings))
        return 2;
    // Works from the settings and the record alone, so it runs before the log is opened and needs
    // no database.
    if (*resimulate)
        return ResimulateCommand(settings, resimulateLevel, resimulateCar, resimulateFile, std::cout, std::cerr);
    // Must stay ahead of the app: a thread started before the signals are blocked could receive
    // SIGTERM itself, and the process would end without the orderly stop.
    service.Prepare(settings.dataDir.empty() ? zk::DefaultDataDir() : std::filesystem::path(settings.dataDir),
                    "zipkart-server.log", settings.logLevel);

    const std::int64_t clockOffset = settings.clockOffsetSeconds;
    // The app's clock is shifted by the setting: with an offset of 3600 it runs one hour ahead of
    // the system. The offset is captured by value, so the function does not depend on the settings
    // object.
    auto now = [clockOffset] { return UnixSeconds() + clockOffset; };
    ServerApp app(settings, now);
    // Each command below uses the app's context, so a failed open ends here with code 1.
    if (std::string error; !app.Open(&error)) return service.Fail(error);
    if (*seed) {
        auto report =
            LoadSeedGhosts(seedDir.empty() ? settings.seedGhostDir : seedDir, app.Context().matches, settings, now());
        std::cout << "seed ghosts: added " << report.added << ", known " << report.known << ", rejected "
                  << report.rejected << "\n";
        // Ghosts already known count as success, so a repeated run that adds 0 and knows 12 still
        // exits with 0. Only a run that finds nothing usable, such as one on an empty folder,
        // gives 1.
        return report.added + report.known > 0 ? 0 : 1;
    }
    if (*tournament) {
        std::int64_t start = tournamentStart ? tournamentStart : now();
        std::int64_t length = tournamentLength ? tournamentLength : settings.tournament.lengthSeconds;
        // The default id comes from the start time in seconds: a start of 1700000000 gives
        // T1700000000, and with a length of 86400 the end is 1700086400. Without --start, a run
        // one second later therefore makes a different id.
        std::string id = tournamentId.empty() ? "T" + std::to_string(start) : tournamentId;
        bool added = app.Context().tournaments.Create(Tournament{id, start, start + length});
        std::cout << (added ? "tournament added: " : "tournament exists: ") << id << "\n";
        // An id already taken is reported and exits with 1.
        return added ? 0 : 1;
    }
    if (*players) {
        auto& ctx = app.Context();
        auto report = CreateSeedPlayers(ctx.accounts, ctx.matches, settings, playerOptions, now());
        std::cout << "seed players: added " << report.added << " of " << playerOptions.count << ", ghosts "
                  << report.ghosts << "\n";
        // Exits with 0 even when fewer were added than asked for; the printed line shows both
        // numbers.
        return 0;
    }
    if (*stats) {
        auto& ctx = app.Context();
        std::cout << "players " << ctx.boards.Size("") << "\nplayer ghosts " << ctx.matches.CountGhosts(false)
                  << "\nseed ghosts " << ctx.matches.CountGhosts(true) << "\nsupport tickets "
                  << ctx.support.CountTickets() << "\nschema version " << app.SchemaVersion() << "\n";
        return 0;
    }
    if (*grant)
        return AdminGrantGold(app.Context(), adminUser, grantAmount, grantReason, UnixSeconds(), std::cout, std::cerr);
    if (*show) return AdminShow(app.Context(), adminUser, std::cout, std::cerr);
    // Reached only when no subcommand was chosen. Blocks until SIGTERM or SIGINT, then stops the
    // app and returns 0, or returns 1 when the start fails.
    return service.Serve(app);
}
