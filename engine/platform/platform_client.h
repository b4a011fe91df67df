#pragma once
// One way to talk to zipkart-platform: POST a JSON object to one of its paths and get its JSON answer.
// Every platform client (store, notifications, social network, ads, analytics) sends through one of these,
// so timeouts, the answer rule and the log line for a failure are the same everywhere.
// Main thread only; `done` runs with the HTTP client's completions, never from inside Post, and never after
// the PlatformClient is gone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zk {

class HttpClient;

class PlatformClient {
  public:
    using Json = nlohmann::json;
    using Done = std::function<void(std::optional<Json> answer)>;

    struct Timeouts {
        double connectSeconds = 5;
        double totalSeconds = 15;
    };

    // `baseUrl` is the platform's address ("http://127.0.0.1:8090", a trailing slash optional); `service`
    // names the caller in log lines ("store", "notifications"). `http` must outlive the client.
    PlatformClient(std::string baseUrl, std::string service, HttpClient& http, Timeouts timeouts);
    PlatformClient(std::string baseUrl, std::string service, HttpClient& http)
        : PlatformClient(std::move(baseUrl), std::move(service), http, Timeouts{}) {}
    ~PlatformClient();
    PlatformClient(const PlatformClient&) = delete;
    PlatformClient& operator=(const PlatformClient&) = delete;

    // POSTs `body` to `path` ("store/catalogue"). `done`, when set, gets the answer's JSON object, or none
    // when the platform did not answer one with status 200 (that failure is logged here).
    void Post(std::string_view path, const Json& body, Done done = {});

    const std::string& BaseUrl() const { return _baseUrl; }

  private:
    std::string _baseUrl;
    std::string _service;
    HttpClient& _http;
    Timeouts _timeouts;
    // Cleared by the destructor: answers still on their way then do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
