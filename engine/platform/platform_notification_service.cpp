#include "engine/platform/platform_notification_service.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace zk {

PlatformNotificationService::PlatformNotificationService(std::string baseUrl, std::string account, HttpClient& http)
    : _baseUrl(std::move(baseUrl)), _account(std::move(account)), _http(http) {}

PlatformNotificationService::~PlatformNotificationService() {
    *_alive = false;
}

void PlatformNotificationService::Post(const std::string& path, Json body,
                                       std::function<void(std::optional<Json>)> done) {
    HttpRequest request;
    request.url = _baseUrl + path;
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json");
    request.connectTimeoutSeconds = 5;
    request.timeoutSeconds = 10;
    std::weak_ptr<bool> alive = _alive;
    _http.Send(std::move(request), [alive, path, done = std::move(done)](HttpResult result) {
        if (alive.expired()) return;
        std::optional<Json> answer;
        if (result.response && result.response->status == 200) {
            Json parsed = Json::parse(result.response->body, nullptr, false);
            if (parsed.is_object()) answer = std::move(parsed);
        }
        if (!answer) log::Warning("Notifications: the platform did not take {}", path);
        if (done) done(std::move(answer));
    });
}

void PlatformNotificationService::RequestPermission(std::function<void(bool granted)> done) {
    Post("notifications/permission", Json{{"account", _account}}, [done = std::move(done)](std::optional<Json> answer) {
        const bool granted = answer && answer->value("granted", false);
        if (done) done(granted);
    });
}

std::string PlatformNotificationService::Schedule(const LocalNotification& notification) {
    const std::string id = fmt::format("{:016x}{:016x}", _ids(), _ids());
    Post("notifications/schedule",
         Json{{"account", _account},
              {"id", id},
              {"title", notification.title},
              {"body", notification.body},
              {"fireAtUnix", notification.fireAtUnix},
              {"repeatSeconds", notification.repeatSeconds},
              {"sound", notification.sound},
              {"data", notification.data}},
         {});
    return id;
}

void PlatformNotificationService::Cancel(std::string_view id) {
    if (id.empty()) return;
    Post("notifications/cancel", Json{{"account", _account}, {"id", std::string(id)}}, {});
}

}  // namespace zk
