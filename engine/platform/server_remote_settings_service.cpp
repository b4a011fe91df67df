/*
 * Keeps a map of integer settings filled from the backend's JSON answers. Fetch sends the request,
 * and its completion passes a 200 answer's body to Apply, which merges it into the map and raises
 * OnUpdated; lookups read the map alone and never wait for the network. A failed request leaves
 * the stored values as they were.
 */
#include "engine/platform/server_remote_settings_service.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace zk {

namespace {
constexpr double SETTINGS_CONNECT_TIMEOUT_SECONDS = 5;
constexpr double SETTINGS_TIMEOUT_SECONDS = 10;
}  // namespace

ServerRemoteSettingsService::ServerRemoteSettingsService(std::string url, HttpClient& http)
    : _url(std::move(url)), _http(http) {}

ServerRemoteSettingsService::~ServerRemoteSettingsService() {
    *_alive = false;
}

std::string ServerRemoteSettingsService::UrlFor(std::string_view serverUrl) {
    const std::size_t scheme = serverUrl.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t pathStart = serverUrl.find('/', hostStart);
    return std::string(serverUrl.substr(0, pathStart)) + "/config/remote-settings";
}

void ServerRemoteSettingsService::Fetch() {
    if (_fetching) return;
    _fetching = true;
    HttpRequest request;
    request.method = "GET";
    request.url = _url;
    request.connectTimeoutSeconds = SETTINGS_CONNECT_TIMEOUT_SECONDS;
    request.timeoutSeconds = SETTINGS_TIMEOUT_SECONDS;
    // The member is the only owner of the flag, so the weak pointer expires with the service and a
    // late completion returns before touching this.
    std::weak_ptr<bool> alive = _alive;
    _http.Send(std::move(request), [this, alive](HttpResult result) {
        if (alive.expired()) return;
        // Reset ahead of the early returns and of Apply, so a failure does not block later
        // requests and an OnUpdated handler may fetch again.
        _fetching = false;
        if (!result.response || result.response->status != 200) {
            log::Info("Remote settings: no answer ({})",
                      result.response ? std::to_string(result.response->status) : result.error);
            return;
        }
        if (!Apply(result.response->body)) log::Warning("Remote settings: the answer is not a JSON object; kept");
    });
}

bool ServerRemoteSettingsService::Apply(std::string_view body) {
    // With exceptions turned off, malformed text yields a discarded value, which the object check
    // rejects.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) return false;
    // The first answer counts as a change even when it is an empty object.
    bool changed = !_answered;
    _answered = true;
    for (const auto& [key, value] : answer.items()) {
        if (!value.is_number_integer()) {
            log::Warning("Remote settings: '{}' is not an integer; kept", key);
            continue;
        }
        // Read as 64 bits so that 3000000000 is seen to be too large instead of being narrowed.
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            log::Warning("Remote settings: '{}' is out of range; kept", key);
            continue;
        }
        // Settings absent from the answer stay in the map. With a=1 stored, an answer of a=1 and
        // b=2 skips a, adds b and marks a change.
        auto [it, added] = _values.try_emplace(key, static_cast<int>(number));
        if (!added && it->second == static_cast<int>(number)) continue;
        it->second = static_cast<int>(number);
        changed = true;
    }
    // Raised after the loop, so handlers see the whole answer applied.
    if (changed) OnUpdated.Invoke();
    return true;
}

bool ServerRemoteSettingsService::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

int ServerRemoteSettingsService::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

}  // namespace zk
