#pragma once
// The local notifications of zipkart-platform's notifications module: the permission, and notifications
// the platform keeps in its database and shows at their time, also while the game is closed. The id of a
// notification is made here, so Schedule can answer at once; the platform refuses an id that was
// cancelled, so a cancel that overtakes its schedule still wins.
// Main thread only; answers come with the HTTP client's completions, never from inside a call.

#include <functional>
#include <random>
#include <string>

#include "engine/platform/notification_service.h"
#include "engine/platform/platform_client.h"

namespace zk {

class HttpClient;

class PlatformNotificationService final : public NotificationService {
  public:
    // `baseUrl` is the platform's address ("http://127.0.0.1:8090/"); `account` the platform account the
    // player is signed in with. `http` must outlive the service.
    PlatformNotificationService(std::string baseUrl, std::string account, HttpClient& http);

    // Granted when the platform says so; refused when it does not answer.
    void RequestPermission(std::function<void(bool granted)> done) override;
    std::string Schedule(const LocalNotification& notification) override;
    void Cancel(std::string_view id) override;

  private:
    PlatformClient _platform;
    std::string _account;
    std::mt19937_64 _ids{std::random_device{}()};
};

}  // namespace zk
