#pragma once
// A service of the platform (store, social network, ad networks, analytics, notifications): its tables, its
// HTTP endpoints under its own path ("/store/..."), and the server settings that trust what it signs.

#include <cstdint>
#include <functional>
#include <string_view>

#include "server/http/router.h"

namespace zk::platform {

class Database;
class SigningKey;
struct ServiceSettings;

// What every module may use; all of it outlives the modules.
struct ModuleContext {
    const ServiceSettings& settings;
    Database& db;
    const SigningKey& key;
    // Unix seconds now (tests move it).
    std::function<std::int64_t()> clock;
};

class Module {
  public:
    virtual ~Module() = default;
    virtual std::string_view Name() const = 0;
    // Makes or updates the module's tables; runs at every start, before Register.
    virtual void Migrate(Database& db) = 0;
    // Adds the module's endpoints. Handlers run on the HTTP threads: they must be thread-safe.
    virtual void Register(server::Router& router) = 0;
};

}  // namespace zk::platform
