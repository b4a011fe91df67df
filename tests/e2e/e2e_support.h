#pragma once
// What the end-to-end tests need around the real binaries: free loopback ports, child processes with their
// output in files, a zipkart-server of its own per test (fresh database, seeded with ghosts), the game run
// headless with a script, and readers of the server's database and of the game's local store.
//
// Paths of the binaries and folders come from the build (compile definitions). Every wait has a time-out
// so a hung child fails the test instead of hanging it; none of them is asserted as a speed.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/profile/user.h"

namespace zk::e2e {

std::filesystem::path GameBinary();
std::filesystem::path ServerBinary();
std::filesystem::path PlatformBinary();
std::filesystem::path SourceDir();
// Where screenshots go: $ZIPKART_SCREENSHOT_DIR, else the build's test output folder.
std::filesystem::path ScreenshotDir();
// A fresh, empty folder for one test.
std::filesystem::path FreshDir(const std::string& name);

// A loopback TCP port nobody listens on right now.
int FreePort();
bool PortAnswers(int port);

std::string ReadText(const std::filesystem::path& file);

// A child process whose stdout and stderr go to files. Killed (SIGKILL) and reaped when destroyed.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `program` with `args` in the working folder `cwd`; false when it cannot be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const std::filesystem::path& outFile,
               const std::filesystem::path& errFile);
    bool Running();
    // The exit status (128 + signal when killed by one), or nothing if it still runs after `seconds`.
    std::optional<int> Wait(double seconds);
    void Signal(int signal);
    // Waits until `file` (the child's output) contains `text`; false when the child ends or time runs out
    // first.
    bool WaitForOutput(const std::filesystem::path& file, const std::string& text, double seconds);

  private:
    pid_t _pid = -1;
    std::optional<int> _status;
};

// A stand-in for a broken backend: a loopback listener that reads each request and answers it with one
// canned response (garbage, an error status), on a thread of its own.
class CannedServer {
  public:
    CannedServer(int port, std::string response);
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    bool Start();
    // Stops listening and waits for the thread; the port is free again afterwards.
    void Stop();
    // Requests read in full and answered.
    int Answered() const { return _answered; }

  private:
    void Serve();
    void Answer(int connection);

    int _port;
    std::string _response;
    int _listener = -1;
    std::atomic<bool> _stop{false};
    std::atomic<int> _answered{0};
    std::thread _thread;
    std::vector<std::thread> _connections;  // owned by _thread
};

// A zipkart-server on free loopback ports (HTTP and geolocation), its database in `dir`, loaded with the
// shipped seed ghosts at its first start.
class TestServer {
  public:
    static constexpr int START_GOLD = 500;

    explicit TestServer(std::filesystem::path dir, int port = FreePort());
    ~TestServer();
    // Settings merged over the test's own at the next Start (a JSON merge patch), e.g. a minimum version.
    void SetExtraSettings(std::string mergePatchJson) { _extraSettings = std::move(mergePatchJson); }
    // Starts and waits until it answers; false (with the server's output in `error`) otherwise.
    bool Start(std::string& error);
    // Runs one of the server's operator commands (`seed-players …`, `tournament-create …`) on this server's
    // database and settings while it is stopped; false (with its output in `error`) when it fails.
    bool RunTool(const std::vector<std::string>& command, std::string& error);
    // The server's clock moved by this many seconds from the next start on (its test setting).
    int clockOffsetSeconds = 0;
    // The operator's `zipkart-server stats` (it only reads, so the server may be running); its output, or
    // why it failed.
    std::string Stats();
    void Stop();

    int Port() const { return _port; }
    std::string Url() const;
    std::string GeolocationUrl() const;
    std::filesystem::path Database() const { return _dir / "server.db"; }
    // Runs `zipkart-server admin ARGS…` on this server's database and settings (the server may be running);
    // the exit status, with its standard output in `output`.
    int Admin(const std::vector<std::string>& args, std::string& output);

  private:
    bool WriteSettings(std::filesystem::path& file, std::string& error) const;

    std::filesystem::path _dir;
    int _port;
    int _geoPort;
    std::string _extraSettings = "{}";
    ChildProcess _process;
};

// A zipkart-platform on a free loopback port, its data (signing key, database) in `dir`.
class TestPlatform {
  public:
    explicit TestPlatform(std::filesystem::path dir, int port = FreePort());
    ~TestPlatform();
    // Starts with `settings` (a JSON object's text) and waits until it answers; false, with its output in
    // `error`, otherwise.
    bool Start(std::string& error, const std::string& settings = "{}");
    void Stop();
    // The zipkart-server settings that trust it (`zipkart-platform public-keys`); empty on failure.
    std::string TrustSettings();
    // What `zipkart-platform analytics-report [--day DAY]` prints for its data; empty on failure.
    std::string AnalyticsReport(const std::string& day = "");
    std::filesystem::path Dir() const { return _dir; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

  private:
    std::filesystem::path _dir;
    int _port;
    ChildProcess _process;
};

// A user's row on the server.
struct ServerPlayer {
    std::string userId;
    int gold = 0;
    int trophy = 0;
    int crownLevel = 0;
};
// One uploaded match result on the server.
struct ServerMatch {
    int place = 0;
    int participants = 0;
    int levelId = 0;
    bool completed = false;
    int trophyDelta = 0;
    int gold = 0;
    int crowns = 0;
    int carId = 0;
};
std::vector<ServerPlayer> ReadServerPlayers(const std::filesystem::path& database);
std::vector<ServerMatch> ReadServerMatches(const std::filesystem::path& database, const std::string& userId);
// Ghosts kept from the player's uploaded runs (not the seeds).
int CountPlayerGhosts(const std::filesystem::path& database, const std::string& userId);
// The car of the player's ghost kept for `levelId` (-1 when none is kept).
int PlayerGhostCar(const std::filesystem::path& database, const std::string& userId, int levelId);
// Ledger rows of the player with this reason ("free-gift", "buy-car", "admin-grant" …).
int CountLedgerRows(const std::filesystem::path& database, const std::string& userId, const std::string& reason);
// Arranges a player's crown level in the database of a stopped server; false on failure.
bool SetServerCrownLevel(const std::filesystem::path& database, const std::string& userId, int crownLevel);
// Arranges a player's trophy count (and maximum) in the database of a stopped server; false on failure.
bool SetServerTrophy(const std::filesystem::path& database, const std::string& userId, int trophy);
// The player's crowns in a tournament, or none when the player is not in it.
std::optional<int> ReadTournamentCrowns(const std::filesystem::path& database, const std::string& tournamentId,
                                        const std::string& userId);

// The receipts zipkart-platform's store has signed, oldest first.
std::vector<std::string> ReadPlatformReceipts(const std::filesystem::path& database);
// A notification in zipkart-platform's schedule, or one it has shown (`via` "desktop" or "log").
struct PlatformNotification {
    std::string title;
    std::string body;
    std::int64_t at = 0;  // fire time while pending, the platform's clock when shown
    std::string via;
};
std::vector<PlatformNotification> ReadPlatformPendingNotifications(const std::filesystem::path& database);
std::vector<PlatformNotification> ReadPlatformShownNotifications(const std::filesystem::path& database);

// What zipkart-platform's ad networks recorded for one unit (or placement), all accounts together.
struct PlatformAdCounts {
    int loads = 0;
    int fills = 0;
    int impressions = 0;
    int rewards = 0;
    int closes = 0;
};
PlatformAdCounts ReadPlatformAdCounts(const std::filesystem::path& database, const std::string& unit);

// The game's local state in its data folder (read while the game is not running).
struct ClientState {
    bool hasUser = false;
    User user;
    int queuedResults = 0;     // match results waiting for upload
    bool hasSettings = false;  // a device settings record is stored
    bool audioMuted = false;
    int abTestValue = 0;  // the stored remote A/B value (0: none)
};
ClientState ReadClientState(const std::filesystem::path& dataDir);

// The game, headless on the test clock, against `serverUrl`, driven by `script` (written to the data folder).
// Output goes to dataDir/out.txt and dataDir/err.txt.
class TestGame {
  public:
    TestGame(std::filesystem::path dataDir, std::string serverUrl, std::string geolocationUrl);
    // The platform's services at `url`, as platform account `account`; without it the game's platform
    // services are "unavailable" (so no test reaches a platform it did not start).
    void UsePlatform(std::string url, std::string account) {
        _platformUrl = std::move(url);
        _platformAccount = std::move(account);
    }
    bool Start(const std::string& script, const std::string& runName = "run");
    // Settings merged over the test's own at the next Start (a JSON merge patch).
    void SetExtraSettings(std::string mergePatchJson) { _extraSettings = std::move(mergePatchJson); }
    std::optional<int> Wait(double seconds) { return _process.Wait(seconds); }
    void Kill();
    // Waits until stdout (the script's step lines, the reports) holds `text`.
    bool WaitForOutput(const std::string& text, double seconds);
    // Waits until stderr (the console log, failure messages) holds `text`.
    bool WaitForErrors(const std::string& text, double seconds);
    std::string Output() const;
    std::string Errors() const;
    // The game's log file (all runs in this data folder).
    std::string Log() const;

  private:
    std::filesystem::path _dir;
    std::string _serverUrl;
    std::string _geolocationUrl;
    std::string _platformUrl;
    std::string _platformAccount;
    std::string _run;
    std::string _extraSettings = "{}";
    ChildProcess _process;
};

}  // namespace zk::e2e
