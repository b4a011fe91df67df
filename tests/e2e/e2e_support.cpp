/*
 * Runs the built game, server and platform as child processes and reads back what they leave on
 * disk. TestServer, TestPlatform and TestGame write their settings as JSON and start their program
 * through ChildProcess, with its output going to files in their own folder. The server and
 * platform are then polled until their port answers, and are stopped with SIGTERM, then SIGKILL.
 * The readers open the SQLite databases read-only and the game's store through the game's own
 * record code, while two setters change the server's database directly. CannedServer instead runs
 * on threads inside the test and gives one fixed response.
 */
#include "tests/e2e/e2e_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/build_settings.h"
#include "engine/store/key_value_store.h"
#include "game/profile/match_result_records.h"
#include "game/profile/settings_controller.h"
#include "game/profile/stored_record.h"

namespace zk::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Closing before the check matters: buffered text may reach the disk only then, and a failed flush
// shows in the stream's state afterwards.
bool WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// A read-only connection; every query below is a plain SELECT on the server's own schema.
class ReadOnlyDb {
  public:
    explicit ReadOnlyDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite may hand out a connection even when opening fails, and it still has to be
            // closed. The null pointer left behind makes Query return no rows.
            sqlite3_close(_db);
            _db = nullptr;
        } else {
            // The server or platform may be writing at the same moment, so a locked database is
            // retried for up to 5 seconds before the query gives up.
            sqlite3_busy_timeout(_db, 5000);
        }
    }
    ~ReadOnlyDb() { sqlite3_close(_db); }
    // Two copies would close the same connection twice.
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;

    // Rows of integer-or-text columns, as text; ?1, ?2 … bound to `parameters` in order.
    std::vector<std::vector<std::string>> Query(const char* sql, const std::vector<std::string>& parameters) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        // A database that cannot be opened and a statement that does not compile both come back as
        // no rows, the same as an empty result.
        if (_db == nullptr || sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) return rows;
        // Binds no more values than the statement has places for. This lets the overload with one
        // default parameter serve queries that have none.
        for (int i = 0; i < sqlite3_bind_parameter_count(statement) && i < static_cast<int>(parameters.size()); ++i) {
            // SQLite numbers parameters from 1, and SQLITE_TRANSIENT makes it take its own copy of
            // the text.
            sqlite3_bind_text(statement, i + 1, parameters[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                // A NULL column becomes an empty string. Callers that turn a column into a number
                // need it to hold a value, as stoi throws on empty text.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }
    std::vector<std::vector<std::string>> Query(const char* sql, const std::string& parameter = {}) const {
        return Query(sql, std::vector<std::string>{parameter});
    }

  private:
    sqlite3* _db = nullptr;
};

}  // namespace

// The paths of the three programs and of the source tree are macros fixed when the tests are
// built, so the tests run those builds and not whatever is installed.
std::filesystem::path GameBinary() {
    return ZK_E2E_GAME;
}
std::filesystem::path ServerBinary() {
    return ZK_E2E_SERVER;
}
std::filesystem::path PlatformBinary() {
    return ZK_E2E_PLATFORM;
}
std::filesystem::path SourceDir() {
    return ZK_E2E_SOURCE_DIR;
}
std::filesystem::path ScreenshotDir() {
    const char* dir = std::getenv("ZIPKART_SCREENSHOT_DIR");
    // The environment variable wins when it is set and not empty; otherwise screenshots go to the
    // tests' output folder.
    std::filesystem::path path =
        dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::path(ZK_E2E_OUTPUT_DIR);
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

// The folder is emptied at the start of a test and not at its end, so the files of the last run
// stay there to be looked at. Two tests with the same name would share it.
std::filesystem::path FreshDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(ZK_E2E_OUTPUT_DIR) / "runs" / name;
    std::error_code ignored;
    // A failed removal is ignored, but a folder that cannot be created throws.
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system pick a free port, which getsockname then reads back. The socket is
    // closed before returning, so the number is not reserved for the caller.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    // Stays 0 when binding or reading the address failed.
    return port;
}

// Makes a real connection and drops it without sending anything, so the program under test sees
// one empty connection for each successful probe.
bool PortAnswers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

// A file that does not exist or cannot be opened reads as empty text, which lets callers poll for
// output before the child has created it.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// ---- ChildProcess ----------------------------------------------------------------------------------------

ChildProcess::~ChildProcess() {
    // A child still running when its owner goes away is killed and then waited for, so a failed
    // test leaves neither a running program nor a zombie.
    if (Running()) {
        Signal(SIGKILL);
        Wait(10);
    }
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, const std::filesystem::path& outFile,
                         const std::filesystem::path& errFile) {
    // The strings own the bytes that the pointers refer to, so the list must be complete before
    // the pointers are taken. Both are built before the fork because the test may have other
    // threads, and the child of such a process should not allocate memory.
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // Forgets the result of an earlier run, so that one object can start a program again after it
    // has ended.
    _status.reset();
    _pid = ::fork();
    if (_pid < 0) return false;
    if (_pid == 0) {
        // Opened before the change of folder, so relative file names are resolved against the
        // test's own folder. Truncating means each file holds the output of its latest run only.
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 126 means the child could not be set up and 127 that the program could not be
        // executed, as in a shell. _exit leaves without running the test's own exit handlers or
        // flushing its copied buffers.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) _exit(126);
        // Nothing else of the test's (sockets, databases) goes into the child.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::execv(pointers[0], pointers.data());
        _exit(127);
    }
    // True means only that the fork worked. A program that cannot be executed shows up later as
    // exit status 127.
    return true;
}

bool ChildProcess::Running() {
    // Once the child has been collected its pid may be given to another process, so a known status
    // ends the matter without asking the system again.
    if (_pid <= 0 || _status) return false;
    int status = 0;
    pid_t done = ::waitpid(_pid, &status, WNOHANG);
    if (done == _pid) {
        // An exit keeps its code, and a death by signal becomes 128 plus the signal: SIGKILL,
        // number 9, gives 137.
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // A waitpid result of 0 means the child still runs. An error counts as not running and leaves
    // the status empty.
    return done == 0;
}

// Looks every 20 ms until the child ends or the time is up. An empty result after the time limit
// leaves the child running, so the caller decides whether to kill it. A process that was never
// started gives an empty result at once.
std::optional<int> ChildProcess::Wait(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
        if (Clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _status;
}

void ChildProcess::Signal(int signal) {
    // Checking first keeps the signal from going to a pid that has already been collected and
    // perhaps reused.
    if (Running()) ::kill(_pid, signal);
}

bool ChildProcess::WaitForOutput(const std::filesystem::path& file, const std::string& text, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (ReadText(file).find(text) != std::string::npos) return true;
        // Reads once more after the child has ended, because it may have written the text between
        // the read above and its exit.
        if (!Running()) return ReadText(file).find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// ---- CannedServer ----------------------------------------------------------------------------------------

CannedServer::CannedServer(int port, std::string response) : _port(port), _response(std::move(response)) {}

CannedServer::~CannedServer() {
    // The thread must be joined before its member is destroyed, as destroying a joinable
    // std::thread ends the whole program. Stopping twice does no harm.
    Stop();
}

bool CannedServer::Start() {
    // Close-on-exec: a game started later must not inherit the listener and keep the port taken.
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets the port be bound again while connections of an earlier listener on it are still
    // winding down.
    int on = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(_listener, 16) != 0) {
        ::close(_listener);
        // Marks that there is no listener, so a later Stop does not close a descriptor number that
        // may belong to something else by then.
        _listener = -1;
        return false;
    }
    // Cleared before the thread starts; after an earlier Stop, Serve would otherwise return at
    // once.
    _stop = false;
    _thread = std::thread([this] { Serve(); });
    return true;
}

void CannedServer::Stop() {
    // The order counts: raise the flag, wait for the thread, then close the listener. Closing
    // first would leave Serve polling a descriptor that is no longer its own.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_listener >= 0) ::close(_listener);
    _listener = -1;
}

void CannedServer::Serve() {
    while (!_stop) {
        pollfd waiting{_listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to the stop flag even when no connection comes.
        // Without it Stop would wait in join for the next client.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // One thread per connection: the game's connectivity probe may hold one open without a request.
        _connections.emplace_back([this, connection] {
            Answer(connection);
            ::close(connection);
        });
    }
    // Connection threads use this object, so they are finished before Serve returns and Stop goes
    // on. A silent connection can hold this up for the 2 seconds that Answer waits for data.
    for (std::thread& thread : _connections) thread.join();
    _connections.clear();
}

// Reads one request, sends the fixed response and returns. The path and method are not looked at,
// and the caller closes the connection.
void CannedServer::Answer(int connection) {
    // The whole request first (headers, then the body its Content-Length announces), so the answer is read
    // as an answer and not lost to a reset.
    std::string request;
    char buffer[4096];
    // The largest possible size means the length is not known yet, so the loop keeps reading until
    // the end of the headers has been found.
    std::size_t needed = std::string::npos;
    while (request.size() < needed) {
        pollfd readable{connection, POLLIN, 0};
        // Two seconds without data, or a client that closes early, ends the connection with no
        // answer and without counting it.
        if (::poll(&readable, 1, 2000) <= 0) return;
        ssize_t got = ::read(connection, buffer, sizeof(buffer));
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = request.find("\r\n\r\n");
        if (needed == std::string::npos && end != std::string::npos) {
            std::size_t length = 0;
            std::string lower = request.substr(0, end);
            // Header names may come in any letter case, so the search runs on a lowercase copy.
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t at = lower.find("content-length:");
            // 15 is the length of "content-length:", and stoul skips the space after it. Without
            // this header the body counts as empty.
            if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
            // The full size is the headers, the 4 bytes of the blank line's marker and the body:
            // headers ending at 100 with a body of 20 need 124 bytes.
            needed = end + 4 + length;
        }
    }
    ++_answered;  // counted before the answer leaves, so the game cannot act on it before it is counted
    [[maybe_unused]] ssize_t written = ::write(connection, _response.data(), _response.size());
}

// ---- TestServer ------------------------------------------------------------------------------------------

TestServer::TestServer(std::filesystem::path dir, int port) : _dir(std::move(dir)), _port(port), _geoPort(FreePort()) {
    // Made here because the settings are written into this folder before the server has ever run.
    std::filesystem::create_directories(_dir);
}

TestServer::~TestServer() {
    Stop();
}

std::string TestServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/dune/";
}

std::string TestServer::GeolocationUrl() const {
    return "http://127.0.0.1:" + std::to_string(_geoPort) + "/json";
}

// Called afresh by Start, RunTool and Admin, so a changed clockOffsetSeconds or extra setting
// takes effect with the next process and not in a running server.
bool TestServer::WriteSettings(std::filesystem::path& file, std::string& error) const {
    nlohmann::json settings;
    settings["seedGhostDir"] = (SourceDir() / "assets" / "ghosts").string();
    settings["passwordHashIterations"] = 1000;  // stored hashes stay salted; a test needs no slow login
    settings["threads"] = 2;
    settings["economy"]["startGold"] = START_GOLD;
    settings["geo"]["listen"] = "127.0.0.1:" + std::to_string(_geoPort);
    settings["clockOffsetSeconds"] = clockOffsetSeconds;
    // Merged last, so a test's extra settings win over those above. Nested objects are merged key
    // by key, a null removes a key, and text that is not JSON throws.
    settings.merge_patch(nlohmann::json::parse(_extraSettings));
    file = _dir / "server-settings.json";
    if (WriteText(file, settings.dump(2))) return true;
    error = "cannot write " + file.string();
    return false;
}

// Runs one command of the server's program to its end, on the same settings and database as the
// server itself. If it takes longer than 300 seconds it counts as failed, and the child is killed
// when `tool` goes out of scope.
bool TestServer::RunTool(const std::vector<std::string>& command, std::string& error) {
    std::filesystem::path settingsFile;
    if (!WriteSettings(settingsFile, error)) return false;
    std::vector<std::string> args{"--settings", settingsFile.string(), "--db", "sqlite:" + Database().string(),
                                  "--data-dir", _dir.string()};
    args.insert(args.end(), command.begin(), command.end());
    ChildProcess tool;
    const std::filesystem::path out = _dir / "tool-out.txt";
    if (!tool.Start(ServerBinary(), args, _dir, out, _dir / "tool-err.txt")) {
        error = "cannot start " + ServerBinary().string();
        return false;
    }
    if (tool.Wait(300) == std::optional<int>(0)) return true;
    // The error text carries both output streams. It starts with the command's first word, so the
    // command must not be empty.
    error = command.front() + " failed: " + ReadText(out) + ReadText(_dir / "tool-err.txt");
    return false;
}

// Returns the command's exit status, or -1 when it could not be started or did not end within 120
// seconds. It works on the server's database but with a data folder of its own. The output is
// standard output alone, or the reason when the settings could not be written.
int TestServer::Admin(const std::vector<std::string>& args, std::string& output) {
    std::filesystem::path settingsFile;
    if (!WriteSettings(settingsFile, output)) return -1;
    std::vector<std::string> all{"--settings", settingsFile.string(),     "--db", "sqlite:" + Database().string(),
                                 "--data-dir", (_dir / "admin").string(), "admin"};
    all.insert(all.end(), args.begin(), args.end());
    ChildProcess admin;
    if (!admin.Start(ServerBinary(), all, _dir, _dir / "admin-out.txt", _dir / "admin-err.txt")) return -1;
    std::optional<int> status = admin.Wait(120);
    output = ReadText(_dir / "admin-out.txt");
    return status.value_or(-1);
}

// Returns once the port accepts a connection, so callers can start the game straight away. The
// same object can be started again after Stop and keeps its port, folder and database.
bool TestServer::Start(std::string& error) {
    std::filesystem::path settingsFile;
    if (!WriteSettings(settingsFile, error)) return false;
    const std::vector<std::string> args{
        "--settings", settingsFile.string(),           "--listen",   "127.0.0.1:" + std::to_string(_port),
        "--db",       "sqlite:" + Database().string(), "--data-dir", _dir.string()};
    if (!_process.Start(ServerBinary(), args, _dir, _dir / "server-out.txt", _dir / "server-err.txt")) {
        error = "cannot start " + ServerBinary().string();
        return false;
    }
    const auto until = Clock::now() + std::chrono::seconds(120);  // seeding checks every ghost first
    while (Clock::now() < until) {
        if (PortAnswers(_port)) return true;
        // A server that has already ended will not answer any more, so the wait stops early and
        // its error output is reported.
        if (!_process.Running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "the server did not start: " + ReadText(_dir / "server-err.txt");
    return false;
}

void TestServer::Stop() {
    // SIGTERM gives the server up to 30 seconds to finish by itself before it is killed. If it is
    // not running, the signals are not sent and the waits return at once, so the destructor can
    // call this after a test already has.
    _process.Signal(SIGTERM);
    if (!_process.Wait(30)) {
        _process.Signal(SIGKILL);
        _process.Wait(10);
    }
}

TestPlatform::TestPlatform(std::filesystem::path dir, int port) : _dir(std::move(dir)), _port(port) {
    std::filesystem::create_directories(_dir);
}

TestPlatform::~TestPlatform() {
    Stop();
}

// The settings are written just as the test gives them, with no defaults added as TestServer does.
// The folder and port come from the command line.
bool TestPlatform::Start(std::string& error, const std::string& settings) {
    const std::filesystem::path settingsFile = _dir / "platform-settings.json";
    if (!WriteText(settingsFile, settings)) {
        error = "cannot write " + settingsFile.string();
        return false;
    }
    const std::vector<std::string> args{"--settings", settingsFile.string(),
                                        "--data-dir", _dir.string(),
                                        "--listen",   "127.0.0.1:" + std::to_string(_port)};
    if (!_process.Start(PlatformBinary(), args, _dir, _dir / "platform-out.txt", _dir / "platform-err.txt")) {
        error = "cannot start " + PlatformBinary().string();
        return false;
    }
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        if (PortAnswers(_port)) return true;
        // Settings the platform refuses may make it exit at once; this ends the wait then instead
        // of using up the whole minute.
        if (!_process.Running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "the platform did not start: " + ReadText(_dir / "platform-err.txt");
    return false;
}

void TestPlatform::Stop() {
    // The same sequence as for the server. The data folder stays, so a later Start on this object
    // finds the earlier files.
    _process.Signal(SIGTERM);
    if (!_process.Wait(30)) {
        _process.Signal(SIGKILL);
        _process.Wait(10);
    }
}

// Runs the platform's program a second time on the same data folder and returns what it prints,
// for a test to pass to the server as extra settings. An empty result means the command failed or
// took over 60 seconds, since an empty status also differs from 0.
std::string TestPlatform::TrustSettings() {
    ChildProcess keys;
    const auto out = _dir / "public-keys.json";
    if (!keys.Start(PlatformBinary(), {"--data-dir", _dir.string(), "public-keys"}, _dir, out,
                    _dir / "public-keys-err.txt") ||
        keys.Wait(60) != 0)
        return {};
    return ReadText(out);
}

// Returns the report as printed, or empty text when the command fails. An empty day leaves out the
// --day option.
std::string TestPlatform::AnalyticsReport(const std::string& day) {
    ChildProcess report;
    const auto out = _dir / "analytics-report.txt";
    std::vector<std::string> args{"--data-dir", _dir.string(), "analytics-report"};
    if (!day.empty()) args.insert(args.end(), {"--day", day});
    if (!report.Start(PlatformBinary(), args, _dir, out, _dir / "analytics-report-err.txt") || report.Wait(60) != 0)
        return {};
    return ReadText(out);
}

// ---- Readers ---------------------------------------------------------------------------------------------

std::vector<ServerPlayer> ReadServerPlayers(const std::filesystem::path& database) {
    std::vector<ServerPlayer> players;
    // The connection lives only until the query has returned. The rows are a copy of the data, so
    // the loop works on them with the database already closed.
    for (const auto& row :
         ReadOnlyDb(database).Query("SELECT user_id, gold, trophy, crown_level FROM users ORDER BY id")) {
        players.push_back({row[0], std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3])});
    }
    return players;
}

// Match rows refer to the internal users.id, so the join is what finds them by the user id the
// game knows. They come in the order of their ids, which the tests rely on when they add up
// trophies match by match. An unknown user gives an empty list.
std::vector<ServerMatch> ReadServerMatches(const std::filesystem::path& database, const std::string& userId) {
    std::vector<ServerMatch> matches;
    const char* sql =
        "SELECT m.place, m.participants, m.level_id, m.completed, m.trophy_delta, m.gold, m.crowns, m.car_id "
        "FROM match_results m JOIN users u ON u.id = m.user WHERE u.user_id = ?1 ORDER BY m.id";
    for (const auto& row : ReadOnlyDb(database).Query(sql, userId)) {
        matches.push_back({std::stoi(row[0]), std::stoi(row[1]), std::stoi(row[2]), row[3] != "0", std::stoi(row[4]),
                           std::stoi(row[5]), std::stoi(row[6]), std::stoi(row[7])});
    }
    return matches;
}

// Gives 0 for a player without ghosts, and also when the database cannot be read.
int CountPlayerGhosts(const std::filesystem::path& database, const std::string& userId) {
    auto rows = ReadOnlyDb(database).Query(
        "SELECT COUNT(*) FROM ghosts g JOIN users u ON u.id = g.user WHERE u.user_id = ?1", userId);
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
}

// Returns -1 when the player has no ghost on that level, because 0 is a car id in its own right.
int PlayerGhostCar(const std::filesystem::path& database, const std::string& userId, int levelId) {
    auto rows = ReadOnlyDb(database).Query(
        "SELECT g.car_id FROM ghosts g JOIN users u ON u.id = g.user WHERE u.user_id = ?1 AND g.level_id = ?2",
        std::vector<std::string>{userId, std::to_string(levelId)});
    return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

// Counts the rows with exactly this reason, so a test can see whether something was booked once or
// twice.
int CountLedgerRows(const std::filesystem::path& database, const std::string& userId, const std::string& reason) {
    auto rows = ReadOnlyDb(database).Query(
        "SELECT COUNT(*) FROM ledger l JOIN users u ON u.id = l.user WHERE u.user_id = ?1 AND l.reason = ?2",
        std::vector<std::string>{userId, reason});
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
}

// Writes straight to the server's database to put a player where a test needs them without playing
// the way there.
bool SetServerCrownLevel(const std::filesystem::path& database, const std::string& userId, int crownLevel) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "UPDATE users SET crown_level = ?1 WHERE user_id = ?2", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_int(statement, 1, crownLevel);
            sqlite3_bind_text(statement, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
            // Success needs exactly one changed row. An update for an unknown user runs without an
            // error but changes none, and so returns false.
            done = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
        }
        // Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return done;
}

// Sets the highest trophy count together with the current one, both from the same parameter, so
// the two agree. There is no busy timeout here, so a locked database gives false at once. The
// competition test stops the server before the call and starts it again afterwards.
bool SetServerTrophy(const std::filesystem::path& database, const std::string& userId, int trophy) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "UPDATE users SET trophy = ?1, max_trophy = ?1 WHERE user_id = ?2", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int(statement, 1, trophy);
            sqlite3_bind_text(statement, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
            done = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return done;
}

// An empty result means that the player is not a member of the tournament or that the database
// could not be read, which keeps it apart from a member with 0 crowns.
std::optional<int> ReadTournamentCrowns(const std::filesystem::path& database, const std::string& tournamentId,
                                        const std::string& userId) {
    sqlite3* db = nullptr;
    std::optional<int> crowns;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT m.crowns FROM tournament_members m JOIN users u ON u.id = m.user "
                               "WHERE m.tournament_id = ?1 AND u.user_id = ?2",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, tournamentId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, userId.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) crowns = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return crowns;
}

// Purchases without a receipt are left out. The row id settles the order of purchases created at
// the same time.
std::vector<std::string> ReadPlatformReceipts(const std::filesystem::path& database) {
    std::vector<std::string> receipts;
    for (const auto& row : ReadOnlyDb(database).Query(
             "SELECT receipt FROM store_purchases WHERE receipt != '' ORDER BY created, rowid")) {
        receipts.push_back(row[0]);
    }
    return receipts;
}

// Adds up one ad unit's loads: each comparison gives 1 or 0, so its sum counts the loads that got
// that far. Two loads of which one was shown give 2 loads and 1 impression. SUM over no rows is
// NULL, and COALESCE turns it into the 0 that stoi needs.
PlatformAdCounts ReadPlatformAdCounts(const std::filesystem::path& database, const std::string& unit) {
    auto rows = ReadOnlyDb(database).Query(
        "SELECT COUNT(*), COALESCE(SUM(filled), 0), COALESCE(SUM(impression_at != 0), 0), "
        "COALESCE(SUM(rewarded_at != 0), 0), COALESCE(SUM(closed_at != 0), 0) FROM ads_loads WHERE unit = ?1",
        unit);
    // A COUNT query gives one row even for an unknown unit, so no rows here means that the
    // database could not be read.
    if (rows.empty()) return {};
    return {std::stoi(rows[0][0]), std::stoi(rows[0][1]), std::stoi(rows[0][2]), std::stoi(rows[0][3]),
            std::stoi(rows[0][4])};
}

std::vector<PlatformNotification> ReadPlatformPendingNotifications(const std::filesystem::path& database) {
    std::vector<PlatformNotification> pending;
    for (const auto& row : ReadOnlyDb(database).Query(
             "SELECT title, body, fire_at FROM notifications WHERE state = 0 ORDER BY fire_at, id")) {
        // The last field stays empty because how a notification was shown is not known while it is
        // pending.
        pending.push_back({row[0], row[1], std::stoll(row[2]), ""});
    }
    return pending;
}

// Listed in the order they were recorded, with the time they were shown in place of the time they
// were due.
std::vector<PlatformNotification> ReadPlatformShownNotifications(const std::filesystem::path& database) {
    std::vector<PlatformNotification> shown;
    for (const auto& row :
         ReadOnlyDb(database).Query("SELECT title, body, shown_at, via FROM notifications_shown ORDER BY rowid")) {
        shown.push_back({row[0], row[1], std::stoll(row[2]), row[3]});
    }
    return shown;
}

// Reads the game's store with the game's own record functions and default build settings, so a
// test sees what the game itself would load. Parts that are missing or do not load keep the
// defaults of ClientState.
ClientState ReadClientState(const std::filesystem::path& dataDir) {
    ClientState state;
    KeyValueStore store(dataDir / "store.db");
    const BuildSettings settings;
    state.hasUser = ReadStoredRecord(store, "current_user", settings, state.user) == StoredRecordState::Loaded;
    MatchResultCollectionDTO queue;
    if (ReadStoredRecord(store, "match_result_collection", settings, queue) == StoredRecordState::Loaded) {
        state.queuedResults = static_cast<int>(queue.MatchResults.size());
    }
    // Settings are read only if the game has stored some, and hasSettings then tells whether they
    // could be parsed.
    if (store.HasKey(SettingsController::SETTINGS_KEY)) {
        Settings device;
        state.hasSettings = FromJson(store.GetString(SettingsController::SETTINGS_KEY), device);
        state.audioMuted = device.IsAudioMuted;
    }
    state.abTestValue = store.GetInt("AbTestValue", 0);
    return state;
}

// Returns the printed statistics, or the error text in their place when the command fails. The
// file read here is shared with RunTool and is overwritten by its next call.
std::string TestServer::Stats() {
    std::string error;
    if (!RunTool({"stats"}, error)) return error;
    return ReadText(_dir / "tool-out.txt");
}

// ---- TestGame --------------------------------------------------------------------------------------------

TestGame::TestGame(std::filesystem::path dataDir, std::string serverUrl, std::string geolocationUrl)
    : _dir(std::move(dataDir)), _serverUrl(std::move(serverUrl)), _geolocationUrl(std::move(geolocationUrl)) {
    std::filesystem::create_directories(_dir);
}

bool TestGame::Start(const std::string& script, const std::string& runName) {
    // Remembered so that Output, Errors and the two waits read the files of the latest run. A run
    // name used twice overwrites the earlier run's files.
    _run = runName;
    nlohmann::json settings;
    settings["serverUrl"] = _serverUrl;
    settings["geolocationUrl"] = _geolocationUrl;
    if (_platformUrl.empty()) {
        // No test reaches a platform it did not start.
        for (const char* service : {"purchases", "notifications", "analytics"})
            settings["platform"][service] = "unavailable";
    } else {
        settings["platform"]["url"] = _platformUrl;
        settings["platform"]["account"] = _platformAccount;
    }
    // Merged after the platform's address and account are set, so extra settings such as
    // {"platform": {"adNetworks": "platform"}} add to that object and leave the address in place.
    settings.merge_patch(nlohmann::json::parse(_extraSettings));
    const std::filesystem::path settingsFile = _dir / "settings.json";
    const std::filesystem::path scriptFile = _dir / (runName + ".script");
    if (!WriteText(settingsFile, settings.dump(2)) || !WriteText(scriptFile, script)) return false;
    const std::vector<std::string> args{"--headless",  "--fast",           "--data-dir",
                                        _dir.string(), "--settings",       settingsFile.string(),
                                        "--script",    scriptFile.string()};
    // Does not wait for the game: the script runs while the test goes on, and the game's Wait
    // gives the exit status.
    return _process.Start(GameBinary(), args, _dir, _dir / (runName + "-out.txt"), _dir / (runName + "-err.txt"));
}

// SIGKILL cannot be handled, so the game gets no chance to save. The wait collects the process
// before its folder is used again.
void TestGame::Kill() {
    _process.Signal(SIGKILL);
    _process.Wait(10);
}

// Gives false when the time runs out, and also when the game ends without having printed the text.
bool TestGame::WaitForOutput(const std::string& text, double seconds) {
    return _process.WaitForOutput(_dir / (_run + "-out.txt"), text, seconds);
}

bool TestGame::WaitForErrors(const std::string& text, double seconds) {
    return _process.WaitForOutput(_dir / (_run + "-err.txt"), text, seconds);
}

std::string TestGame::Output() const {
    return ReadText(_dir / (_run + "-out.txt"));
}

std::string TestGame::Errors() const {
    return ReadText(_dir / (_run + "-err.txt"));
}

// Unlike the output and error files, the log has one name for all runs in this folder.
std::string TestGame::Log() const {
    return ReadText(_dir / "zipkart.log");
}

}  // namespace zk::e2e
