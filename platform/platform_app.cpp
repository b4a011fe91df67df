/*
 * Puts the platform together and runs it. Open builds the key, database, context, modules and
 * router, in that order because each step uses the ones before, and keeps them only when all
 * succeed. Start then puts an HTTP server in front of the router, and Stop takes just that server
 * away. Start refuses to run before a successful Open.
 */
#include "platform/platform_app.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "platform/database.h"
#include "platform/modules.h"
#include "platform/signing_key.h"
#include "server/http/http_server.h"
#include "server/http/metrics.h"
#include "server/http/router.h"

namespace zk::platform {

using server::HttpRequest;
using server::HttpResponse;
using server::HttpServer;

// Members are destroyed in reverse order, and that order matters: the server goes before the
// router it calls, the router before the modules its handlers point into, and the modules, with
// their threads, before the context and database they use.
struct PlatformApp::Parts {
    std::optional<SigningKey> key;
    std::unique_ptr<Database> db;
    std::unique_ptr<ModuleContext> context;
    std::vector<std::unique_ptr<Module>> modules;
    server::Metrics metrics;
    std::unique_ptr<server::Router> router;
    std::unique_ptr<HttpServer> http;
};

PlatformApp::PlatformApp(ServiceSettings settings, std::function<std::int64_t()> clock)
    : _settings(std::move(settings)), _clock(std::move(clock)) {
    if (!_clock) {
        _clock = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

PlatformApp::~PlatformApp() {
    Stop();
}

bool PlatformApp::Open(std::string* error) {
    auto parts = std::make_unique<Parts>();
    const auto dataDir = DataDirOf(_settings);
    parts->key = SigningKey::LoadOrCreate(dataDir, error);
    if (!parts->key) return false;
    try {
        parts->db = std::make_unique<Database>(dataDir / "zipkart-platform.db");
        // The modules hold on to this context, which is why it lives on the heap: moving `parts`
        // at the end of Open changes none of the addresses.
        parts->context.reset(new ModuleContext{_settings, *parts->db, *parts->key, _clock});
        parts->modules = MakeModules(*parts->context);
        parts->router = std::make_unique<server::Router>(parts->metrics);
        for (auto& module : parts->modules) {
            // Tables come before endpoints for each module, since Register may start work that
            // reads them at once, as the notifications module does. A module must not count on the
            // tables of a later one here.
            module->Migrate(*parts->db);
            module->Register(*parts->router);
        }
    } catch (const std::exception& e) {
        // Leaving here destroys the local `parts`, which also stops any thread that an already
        // registered module started.
        if (error) *error = e.what();
        return false;
    }
    auto& router = *parts->router;
    router.Add("/healthz",
               [](const HttpRequest&) {
                   return HttpResponse{200, R"({"status":"ok"})"};
               },
               {.quiet = true, .neverWaits = true});
    // Taken as a raw pointer because `parts` is moved from below; the object itself stays where it
    // is and outlives the router.
    server::Metrics* metrics = &parts->metrics;
    router.Add("/metrics",
               [metrics](const HttpRequest&) {
                   return HttpResponse{200, metrics->Render(), "text/plain; version=0.0.4"};
               },
               {.quiet = true, .neverWaits = true});
    // From here on Start can run; a failed Open never gets this far and leaves the app as it was.
    _parts = std::move(parts);
    return true;
}

bool PlatformApp::Start(std::string* error) {
    if (!_parts) {
        if (error) *error = "not opened";
        return false;
    }
    HttpServer::Options options;
    if (!server::SplitHostPort(_settings.listen, options.host, options.port)) {
        if (error) *error = "'listen' must be HOST:PORT";
        return false;
    }
    options.threads = _settings.threads;
    // Every handler is short and local; the workers only take what a handler might wait on.
    options.workerThreads = 2;
    // 65536 bytes.
    options.maxBodyBytes = 64 * 1024;
    // The server's callbacks keep this raw pointer, so the server must be gone before the router
    // is; Stop and the member order of Parts see to that.
    server::Router* router = _parts->router.get();
    _parts->http = std::make_unique<HttpServer>(
        options, [router](const HttpRequest& r, const server::Reply& reply) { router->Dispatch(r, reply); },
        [router](const std::string& path) { return router->Placement(path); });
    if (!_parts->http->Start(error)) {
        // Without this, Port() would ask a server that never started; the opened parts stay, so
        // Start can be tried again.
        _parts->http.reset();
        return false;
    }
    std::string names;
    for (auto& module : _parts->modules) names += (names.empty() ? "" : ",") + std::string(module->Name());
    log::Info("listening address={}:{} modules={}", options.host, _parts->http->Port(), names);
    return true;
}

void PlatformApp::Stop() {
    // The reset makes a second call do nothing. The modules stay, their threads included, until
    // the app is destroyed.
    if (_parts && _parts->http) {
        _parts->http->Stop();
        _parts->http.reset();
    }
}

std::uint16_t PlatformApp::Port() const {
    // 0 means that no server is running.
    return _parts && _parts->http ? _parts->http->Port() : 0;
}

const ModuleContext& PlatformApp::Context() const {
    // The reference is valid as long as the app's opened parts are.
    return *_parts->context;
}

std::string PlatformApp::TrustSettingsText() const {
    const std::string key = _parts ? _parts->key->PublicKeyHex() : std::string();
    // One key signs both the store's receipts and the social network's access tokens.
    nlohmann::ordered_json trust = {{"economy", {{"receiptPublicKeyHex", key}}},
                                    {"social", {{"tokenPublicKeyHex", key}}}};
    return trust.dump(2);
}

}  // namespace zk::platform
