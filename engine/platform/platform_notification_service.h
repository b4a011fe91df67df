#pragma once
// The local notifications of zipkart-platform's notifications module: the permission, and notifications
// the platform keeps in its database and shows at their time, also while the game is closed. The id of a
// notification is made here, so Schedule can answer at once; the platform refuses an id that was
// cancelled, so a cancel that overtakes its schedule still wins.
// Main thread only; answers come with the HTTP client's completions, never from inside a call.

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/notification_service.h"

namespace zk {

class HttpClient;

class PlatformNotificationService final : public NotificationService {
  public:
    // `baseUrl` is the platform's address ("http://127.0.0.1:8090/"); `account` the platform account the
    // player is signed in with. `http` must outlive the service.
    PlatformNotificationService(std::string baseUrl, std::string account, HttpClient& http);
    ~PlatformNotificationService() override;

    // Granted when the platform says so; refused when it does not answer.
    void RequestPermission(std::function<void(bool granted)> done) override;
    std::string Schedule(const LocalNotification& notification) override;
    void Cancel(std::string_view id) override;

  private:
    using Json = nlohmann::json;
    void Post(const std::string& path, Json body, std::function<void(std::optional<Json>)> done);

    std::string _baseUrl;
    std::string _account;
    HttpClient& _http;
    std::mt19937_64 _ids{std::random_device{}()};
    // Cleared by the destructor: answers still on their way then do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
