#pragma once
// Engine log: levelled lines to the console and to "<data dir>/zipkart.log", plus the crash reporter's
// breadcrumb ring (the last lines that explain a crash) kept in "<data dir>/breadcrumbs.log".
//
// Safe to call from any thread and at any time: before Open() lines reach the console only.
// Never log a secret (password, token, key); callers are responsible for what they pass.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace zk::log {

enum class Level { Debug, Info, Warning, Error, Off };

// Number of breadcrumbs kept; older ones are dropped.
inline constexpr std::size_t BREADCRUMB_CAPACITY = 100;

// Starts writing to files in `dir` (created if missing). The log file is appended to across runs.
// When the files cannot be opened the log goes on to the console and says so once.
void Open(const std::filesystem::path& dir, std::string_view logFileName = "zipkart.log");
// Flushes and closes the files; the console stays.
void Close();

void SetConsoleLevel(Level level);
void SetFileLevel(Level level);
// The level a settings file names: "debug", "warning", "error"; anything else is Info (the files' default).
Level LevelNamed(std::string_view name);

void Write(Level level, std::string_view message);

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Adds one line to the breadcrumb ring and to the breadcrumb file (flushed at once, so it survives a crash).
void Breadcrumb(std::string_view line);
// The ring's lines, oldest first.
std::vector<std::string> Breadcrumbs();
// Also hands every later breadcrumb to `listener` (the crash reporter's channel), on the thread that wrote it
// and outside the log's lock; an empty function stops that.
void SetBreadcrumbListener(std::function<void(std::string_view line)> listener);

}  // namespace zk::log
