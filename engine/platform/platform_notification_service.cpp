/*
 * Turns notification calls into posts to the platform, each carrying the account. Only the
 * permission request passes a callback; scheduling and cancelling go out without one, so their
 * failures show up in PlatformClient's log line and not at the caller.
 */
#include "engine/platform/platform_notification_service.h"

#include <fmt/format.h>

namespace zk {

PlatformNotificationService::PlatformNotificationService(std::string baseUrl, std::string account, HttpClient& http)
    : _platform(std::move(baseUrl), "notifications", http, {5, 10}), _account(std::move(account)) {}

void PlatformNotificationService::RequestPermission(std::function<void(bool granted)> done) {
    _platform.Post("notifications/permission", PlatformClient::Json{{"account", _account}},
                   [done = std::move(done)](const std::optional<PlatformClient::Json>& answer) {
                       // No answer and an answer without the key both count as refused.
                       const bool granted = answer && answer->value("granted", false);
                       if (done) done(granted);
                   });
}

std::string PlatformNotificationService::Schedule(const LocalNotification& notification) {
    // Two 64-bit numbers, each padded to 16 hex digits, give an id of fixed length 32: a half of
    // 255 becomes fourteen zeros and "ff".
    std::string id = fmt::format("{:016x}{:016x}", _ids(), _ids());
    _platform.Post("notifications/schedule", PlatformClient::Json{{"account", _account},
                                                                  {"id", id},
                                                                  {"title", notification.title},
                                                                  {"body", notification.body},
                                                                  {"fireAtUnix", notification.fireAtUnix},
                                                                  {"repeatSeconds", notification.repeatSeconds},
                                                                  {"sound", notification.sound},
                                                                  {"data", notification.data}});
    return id;
}

void PlatformNotificationService::Cancel(std::string_view id) {
    // Schedule never returns an empty id, so there is nothing to cancel and no request goes out.
    if (id.empty()) return;
    _platform.Post("notifications/cancel", PlatformClient::Json{{"account", _account}, {"id", std::string(id)}});
}

}  // namespace zk
