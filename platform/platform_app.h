#pragma once
// zipkart-platform as a library, so tests run it in-process: the data directory with its signing key and
// database, the modules, and the HTTP server with /healthz and /metrics, one log line per request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/service_settings.h"

namespace zk::platform {

struct ModuleContext;

class PlatformApp {
  public:
    // `clock` gives Unix seconds; empty means the system clock.
    explicit PlatformApp(ServiceSettings settings, std::function<std::int64_t()> clock = {});
    ~PlatformApp();
    PlatformApp(const PlatformApp&) = delete;
    PlatformApp& operator=(const PlatformApp&) = delete;

    // The data directory, key, database and modules. False, with the reason, when any cannot be had.
    bool Open(std::string* error);
    // Serves on the settings' address; false, with the reason, when it cannot be bound.
    bool Start(std::string* error);
    // Stops accepting, lets requests in progress finish, closes everything. Safe to call twice.
    void Stop();
    std::uint16_t Port() const;

    // What the modules share (settings, database, key, clock), for the operator's subcommands. Needs Open().
    const ModuleContext& Context() const;

    // The server settings (JSON text) that trust this platform's signatures. Needs Open().
    std::string TrustSettingsText() const;

  private:
    struct Parts;
    ServiceSettings _settings;
    std::function<std::int64_t()> _clock;
    std::unique_ptr<Parts> _parts;
};

}  // namespace zk::platform
