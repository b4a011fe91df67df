// The whole server behind its router: a fuzzed body goes to a chosen endpoint through the real handlers,
// on a real database (SQLite in a memory-backed folder). A JSON object gets a valid session token, a fresh
// salt and a correct digest, so the input reaches past the signature checks into every handler. Nothing may
// crash, hang or answer 500.
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "common/hash_string_helper.h"
#include "common/wire/account_dto.h"
#include "engine/core/log.h"
#include "server/http/router.h"
#include "server/server_app.h"

namespace {

using namespace zk::server;

// The first byte of an input, modulo the 23 entries here, picks the endpoint: byte 25 gives 25 %
// 23 = 2, "/dune/set-nickname". Adding, removing or reordering entries therefore sends saved
// inputs to other endpoints.
const char* const PATHS[] = {
    "/dune/register",
    "/dune/login",
    "/dune/set-nickname",
    "/dune/set-country",
    "/dune/find-opponent",
    "/dune/match-complete",
    "/dune/get-main-page",
    "/dune/get-leaderboard",
    "/dune/buy-car",
    "/dune/claim-free-gift",
    "/dune/claim-crown-gift",
    "/dune/get-tournament",
    "/dune/join-tournament",
    "/dune/claim-tournament",
    "/dune/fb-connect",
    "/dune/get-friends",
    "/base/support-ticket",
    "/config/remote-settings",
    "/geo/json",
    "/healthz",
    "/dune/purchase-v2",
    "/metrics",
    "/no/such/path",
};

// Waits for the one answer of a request, from whichever thread gives it.
class Waiter final : public ReplyTarget {
  public:
    // Builds the response on the delivering thread, then hands it to the overload below. The id is
    // ignored because each waiter serves a single request.
    void Deliver(std::uint64_t, std::function<HttpResponse()> make) override { Deliver(0, make()); }
    void Deliver(std::uint64_t, HttpResponse response) override {
        std::lock_guard lock(_mutex);
        _response = std::move(response);
        _done = true;
        _ready.notify_all();
    }
    HttpResponse Wait() {
        std::unique_lock lock(_mutex);
        // The predicate covers an answer delivered before Wait begins, when no notification would
        // come any more, as well as spurious wake-ups.
        if (!_ready.wait_for(lock, std::chrono::seconds(10), [this] { return _done; })) std::abort();  // a hang
        return _response;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _ready;
    HttpResponse _response;
    // Guarded by _mutex, like _response, since the answer may come from another thread.
    bool _done = false;
};

// One server and one registered player serve every input of the process, so what one input changes
// in the database is still there for the next.
struct Server {
    std::filesystem::path dir;
    std::unique_ptr<ServerApp> app;
    std::string userId, jwt;
    int salt = 0;

    Server() {
        // The process id in the folder name keeps fuzzers running side by side off each other's
        // database.
        dir = std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
              ("zipkart-router-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        ServerSettings settings;
        settings.db = "sqlite:" + (dir / "server.db").string();
        settings.dataDir = dir.string();
        settings.seedGhostDir = ZK_SOURCE_DIR "/assets/ghosts";
        settings.passwordHashIterations = 1;
        settings.geo.listen = "";
        settings.jwtSecret = "fuzz-key";
        // A constant clock keeps the time the app is given the same for every input and run.
        app = std::make_unique<ServerApp>(settings, [] { return std::int64_t{1767225600}; });
        std::string error;
        if (!app->Open(&error)) std::abort();
        // Registration and login go unsigned, because the user id and token that signing needs
        // only come from their answers.
        auto registered = Dispatch("/dune/register", R"({"version":29,"isFbUser":false})");
        zk::RegisterResponseDTO account;
        if (!zk::FromJson(registered.body, account)) std::abort();
        zk::LoginRequestDTO login;
        login.id = account.id;
        login.password = account.password;
        login.version = 29;
        zk::LoginResponseDTO session;
        if (!zk::FromJson(Dispatch("/dune/login", zk::ToJson(login)).body, session)) std::abort();
        userId = account.id;
        jwt = session.jwt;
    }
    ~Server() {
        // The app goes first, so that it is gone before the folder holding its database is
        // removed. The error_code overload keeps a failed removal from throwing in a destructor.
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    HttpResponse Dispatch(const std::string& path, std::string body, bool sign = false) {
        HttpRequest request;
        request.method = "POST";
        request.path = path;
        request.remoteAddress = "127.0.0.1";
        if (sign) {
            // Parsing without exceptions yields a discarded value for malformed text, which is not
            // an object, so such a body is sent unchanged and without a digest.
            auto json = nlohmann::ordered_json::parse(body, nullptr, false);
            if (json.is_object()) {
                std::string fresh = std::to_string(++salt);
                // Overwrites any salt or token the input brought. The counter gives "1", "2" and
                // so on, so no two signed requests share a salt.
                json["salt"] = fresh;
                json["jwt"] = jwt;
                body = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
                // The digest must be taken over the exact text that is sent, so the body may not
                // change after this. Salt "7" and user "ab" give "7ab" as the middle argument.
                request.hash = zk::HashStringHelper::Digest(app->Settings().pepper, fresh + userId, body);
                request.hasHash = true;
            }
        }
        request.body = std::move(body);
        auto waiter = std::make_shared<Waiter>();
        app->RequestRouter().Dispatch(request, Reply(waiter, 1));
        return waiter->Wait();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        zk::log::SetConsoleLevel(zk::log::Level::Off);
        return true;
    }();
    (void)quiet;
    // Built on the first call, after logging has been turned off, and kept until the process
    // exits.
    static Server server;
    if (size == 0) return 0;
    const std::string path = PATHS[data[0] % std::size(PATHS)];
    // A one-byte input leaves an empty body, which does not parse and so goes out unsigned.
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    // 503 is an answer (no opponents for a level without ghosts); 500 is a fault that escaped a handler.
    if (server.Dispatch(path, std::move(body), true).status == 500) std::abort();
    return 0;
}
