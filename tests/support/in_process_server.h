#pragma once
// A real zipkart-server inside the test process, for the client's tests: free loopback ports for the API
// and the geolocation listener, its database in the given folder, fast password hashing, and optionally
// the shipped seed ghosts. Stop (or the destructor) shuts it down; the folder is the caller's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/net/time_controller.h"
#include "server/server_app.h"

namespace zk::testing_support {

class InProcessServer {
  public:
    ~InProcessServer() { Stop(); }

    // Opens the database `dir`/server.db and starts listening. `seedGhostDir` empty: no seed ghosts.
    // False with `error` when it cannot.
    bool Start(const std::filesystem::path& dir, const std::string& seedGhostDir, std::string& error) {
        server::ServerSettings settings;
        settings.listen = "127.0.0.1:0";
        settings.db = "sqlite:" + (dir / "server.db").string();
        settings.dataDir = dir.string();
        settings.threads = 2;
        settings.passwordHashIterations = 10;
        settings.seedGhostDir = seedGhostDir;
        settings.geo.listen = "127.0.0.1:0";
        _app = std::make_unique<server::ServerApp>(
            settings, [] { return static_cast<std::int64_t>(TimeController::SystemUtcSeconds()); });
        return _app->Open(&error) && _app->Start(&error);
    }

    void Stop() {
        if (_app) _app->Stop();
        _app.reset();
    }

    // The game's backend base address and geolocation address for this server.
    std::string ApiUrl() const { return "http://127.0.0.1:" + std::to_string(_app->Port()) + "/dune/"; }
    std::string GeoUrl() const { return "http://127.0.0.1:" + std::to_string(_app->GeoPort()) + "/json"; }

    server::ServerApp& App() { return *_app; }

  private:
    std::unique_ptr<server::ServerApp> _app;
};

}  // namespace zk::testing_support
