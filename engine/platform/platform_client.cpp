/*
 * Sends JSON objects to one base address and hands each answer back through a callback. Post gives
 * the HTTP client a closure with its own copies of the service name and path, and that closure
 * turns a failed request, a status other than 200 and an unusable body alike into one log line and
 * an empty optional.
 */
#include "engine/platform/platform_client.h"

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace zk {

PlatformClient::PlatformClient(std::string baseUrl, std::string service, HttpClient& http, Timeouts timeouts)
    : _baseUrl(std::move(baseUrl)), _service(std::move(service)), _http(http), _timeouts(timeouts) {
    // With or without the trailing slash, "store/pending" lands at the same address; a path
    // starting with a slash would double it.
    if (_baseUrl.empty() || _baseUrl.back() != '/') _baseUrl += '/';
}

PlatformClient::~PlatformClient() {
    *_alive = false;
}

void PlatformClient::Post(std::string_view path, const Json& body, Done done) {
    HttpRequest request;
    request.url = _baseUrl + std::string(path);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    request.connectTimeoutSeconds = _timeouts.connectSeconds;
    request.timeoutSeconds = _timeouts.totalSeconds;
    std::weak_ptr<bool> alive = _alive;
    _http.Send(std::move(request), [alive, service = _service, path = std::string(path),
                                    done = std::move(done)](HttpResult result) {
        if (alive.expired()) return;
        std::optional<Json> answer;
        if (result.response && result.response->status == 200) {
            // Parses without exceptions: malformed text gives a discarded value, which is_object
            // turns down just like an array or a number.
            Json parsed = Json::parse(result.response->body, nullptr, false);
            if (parsed.is_object()) answer = std::move(parsed);
        }
        if (!answer) {
            log::Warning("platform {} {} failed: {}", service, path,
                         !result.response                 ? result.error
                         : result.response->status == 200 ? std::string("not a JSON object")
                                                          : "status " + std::to_string(result.response->status));
        }
        if (done) done(std::move(answer));
    });
}

}  // namespace zk
