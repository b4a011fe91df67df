/*
 * Sends log lines to the console and, between Open and Close, to a file, and keeps recent
 * breadcrumbs in a ring mirrored to a second file. Everything lives in one State behind one mutex,
 * which the public functions that touch it lock. The State helpers take no lock themselves, so
 * their callers must already hold it.
 */
#include "engine/core/log.h"

#include <deque>
#include <fstream>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace zk::log {
namespace {

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::shared_ptr<spdlog::logger> logger;
    Level fileLevel = Level::Debug;

    std::deque<std::string> crumbs;
    std::filesystem::path crumbPath;
    std::ofstream crumbFile;
    std::size_t crumbFileLines = 0;
    std::function<void(std::string_view)> crumbListener;

    State() {
        // Debug lines reach the file by default but not the console, until SetConsoleLevel lowers
        // this.
        console->set_level(spdlog::level::info);
        Rebuild();
    }
    // The logger holds its own copy of the sink list, so a change to `file` takes effect only once
    // this has built a new logger.
    void Rebuild() {
        std::vector<spdlog::sink_ptr> sinks{console};
        if (file) sinks.push_back(file);
        logger = std::make_shared<spdlog::logger>("zipkart", sinks.begin(), sinks.end());
        // Lets every level through here, which leaves the filtering to each sink's own level.
        logger->set_level(spdlog::level::trace);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->flush_on(spdlog::level::warn);
    }
    // Keeps `line` in the ring and the file.
    void AddCrumb(std::string_view line) {
        crumbs.emplace_back(line);
        if (crumbs.size() > BREADCRUMB_CAPACITY) crumbs.pop_front();
        if (!crumbFile.is_open()) return;
        // With a capacity of 100, the file grows to 200 lines and the next breadcrumb rewrites it
        // to 100. That one needs no separate write, as it is already in the ring.
        if (crumbFileLines >= 2 * BREADCRUMB_CAPACITY) {
            CompactCrumbFile();
        } else {
            crumbFile << line << '\n';
            crumbFile.flush();
            ++crumbFileLines;
        }
    }
    // Rewrites the file with just the ring, so it never grows past twice the capacity.
    void CompactCrumbFile() {
        // Opening a stream that is still open would fail, so it is closed first.
        crumbFile.close();
        crumbFile.open(crumbPath, std::ios::trunc);
        for (const auto& line : crumbs) crumbFile << line << '\n';
        crumbFile.flush();
        crumbFileLines = crumbs.size();
    }
};

// Built on first use, so logging works before Open and from other static initialisers.
State& S() {
    static State state;
    return state;
}

}  // namespace

void Open(const std::filesystem::path& dir, std::string_view logFileName) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    try {
        s.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dir / std::string(logFileName)).string());
        s.file->set_level(ToSpd(s.fileLevel));
    } catch (const spdlog::spdlog_ex& e) {
        s.file.reset();
        // Goes straight to the console sink: Write would lock the mutex already held here and
        // deadlock.
        s.console->log(spdlog::details::log_msg("zipkart", spdlog::level::warn,
                                                fmt::format("log file unavailable in {}: {}", dir.string(), e.what())));
    }
    s.Rebuild();
    s.crumbPath = dir / "breadcrumbs.log";
    // Replaces what an earlier run left in the file with the breadcrumbs gathered so far in this
    // one.
    s.CompactCrumbFile();
}

void Close() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.logger->flush();
    s.file.reset();
    // The old logger still shares the file sink; replacing it drops that reference too.
    s.Rebuild();
    s.crumbFile.close();
}

void SetConsoleLevel(Level level) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.console->set_level(ToSpd(level));
}

Level LevelNamed(std::string_view name) {
    if (name == "debug") return Level::Debug;
    if (name == "warning") return Level::Warning;
    if (name == "error") return Level::Error;
    return Level::Info;
}

void SetFileLevel(Level level) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Remembered even with no file open, so that a later Open applies it.
    s.fileLevel = level;
    if (s.file) s.file->set_level(ToSpd(level));
}

void Write(Level level, std::string_view message) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.logger->log(ToSpd(level), message);
}

void Breadcrumb(std::string_view line) {
    auto& s = S();
    std::function<void(std::string_view)> listener;
    {
        std::lock_guard lock(s.mutex);
        // Copied under the lock and called after it is released, so a listener may log or add
        // breadcrumbs itself. One replaced meanwhile can still get this line.
        listener = s.crumbListener;
        s.AddCrumb(line);
    }
    if (listener) listener(line);
}

void SetBreadcrumbListener(std::function<void(std::string_view line)> listener) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.crumbListener = std::move(listener);
}

std::vector<std::string> Breadcrumbs() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return {s.crumbs.begin(), s.crumbs.end()};
}

}  // namespace zk::log
