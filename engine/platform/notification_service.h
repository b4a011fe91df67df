#pragma once
// The phone platform's local notifications: permission, and notifications scheduled for a time that fire
// while the game is closed. Lives for the whole process.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zk {

struct LocalNotification {
    std::string title;
    std::string body;
    // Unix seconds (UTC) of the first firing.
    std::int64_t fireAtUnix = 0;
    // Seconds between repeats; 0 fires once.
    std::int64_t repeatSeconds = 0;
    std::string sound;
    std::string data;
};

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // Asks the player once; `done` tells whether notifications may be shown.
    virtual void RequestPermission(std::function<void(bool granted)> done) = 0;
    // Schedules the notification and returns its id; empty when nothing was scheduled.
    virtual std::string Schedule(const LocalNotification& notification) = 0;
    // Cancels a scheduled notification; an unknown id is ignored.
    virtual void Cancel(std::string_view id) = 0;
};

}  // namespace zk
