#pragma once
// What the mains of zipkart-server and zipkart-platform share, in the order they do it: the settings (a
// file, then the command line's overrides, then their check), the log, the stop signals held before any
// thread starts, and serving until one of them arrives.

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zk::server {

// Seconds since the Unix epoch by the system clock.
std::int64_t UnixSeconds();

class ServiceMain {
  public:
    explicit ServiceMain(std::string program) : _program(std::move(program)) {}

    // Reads `file` (when one is named) with `load`, applies `overrides` (the command line's), and checks the
    // result with `validate`. False, with the reason printed, when the service cannot run on them.
    template <typename Settings, typename Overrides>
    bool ReadSettings(const std::string& file, Settings& settings,
                      bool (*load)(const std::filesystem::path&, Settings&, std::string*), Overrides overrides,
                      bool (*validate)(const Settings&, std::string*)) const {
        std::string error;
        if (!file.empty() && !load(file, settings, &error)) return Fail("settings: " + error, false);
        overrides(settings);
        if (!validate(settings, &error)) return Fail("settings: " + error, false);
        return true;
    }

    // Opens the log (`file` in `dir`, at `level` and above) and holds the stop signals (SIGTERM, SIGINT) for
    // Serve: called before any thread starts, so that every thread inherits them held and only Serve's
    // wait receives them.
    void Prepare(const std::filesystem::path& dir, const std::string& file, const std::string& level);

    // Prints "PROGRAM: what" to stderr; returns `result`.
    template <typename Result>
    Result Fail(const std::string& what, Result result) const {
        PrintError(what);
        return result;
    }
    int Fail(const std::string& what) const { return Fail(what, 1); }

    // Starts `app`, serves until a stop signal arrives, stops it and closes the log. The exit code.
    template <typename App>
    int Serve(App& app) {
        std::string error;
        if (!app.Start(&error)) return Fail(error);
        return WaitAndStop([&app] { app.Stop(); });
    }

  private:
    void PrintError(const std::string& what) const;
    int WaitAndStop(const std::function<void()>& stop);

    std::string _program;
    sigset_t _stopSignals{};
};

}  // namespace zk::server
