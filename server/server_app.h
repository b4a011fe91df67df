#pragma once
// zipkart-server assembled: database, stores, leaderboards, the protocol edge, every endpoint, the HTTP
// listener and the separate geolocation listener. Tests build one on loopback with a test clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/settings.h"

namespace zk::server {

class RunChecks;

struct ServerContext;
class Router;
class SqliteDatabase;

// The geolocation look-up on the main listener, beside /dune/ (the separate listener answers it on any path).
inline constexpr const char* GEO_PATH = "/geo/json";

class ServerApp {
  public:
    // `clock`: Unix seconds now (a test clock in tests).
    ServerApp(ServerSettings settings, std::function<std::int64_t()> clock);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Opens the database (running its migrations), builds the leaderboards, and, when the database holds no
    // seed ghosts, loads them from the seed folder. False, with the reason, on failure.
    bool Open(std::string* error);
    // Starts both listeners (after Open). False, with the reason, when an address cannot be bound.
    bool Start(std::string* error);
    // Stops accepting, finishes requests in progress, closes connections. Safe to call twice.
    void Stop();

    std::uint16_t Port() const;
    // The separate geolocation listener's port; 0 when it is off or could not listen.
    std::uint16_t GeoPort() const;
    const ServerSettings& Settings() const { return _settings; }
    ServerContext& Context();
    // Every endpoint, for requests handed in without a socket (the router fuzz target).
    Router& RequestRouter();
    // The re-simulation of uploaded runs; nullptr when it is off (resimulation.threads 0).
    RunChecks* Checks();
    // The SQLite database (DbError when the server runs on PostgreSQL).
    SqliteDatabase& Db();
    int SchemaVersion();

    struct Parts;

  private:
    // Open the database the settings name and the stores on it; throw DbError on failure.
    void OpenSqlite();
    void OpenPostgres();

    ServerSettings _settings;
    std::function<std::int64_t()> _clock;
    std::unique_ptr<Parts> _parts;
};

// The SQLite database file the settings name: "sqlite:PATH", or zipkart-server.db in the data directory.
std::string DatabasePath(const ServerSettings& settings);

}  // namespace zk::server
