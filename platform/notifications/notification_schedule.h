#pragma once
// The notifications of every platform account, kept in the platform database: scheduled with an id the
// game made, cancelled by it (a cancelled id stays known, so a schedule that arrives after its cancel is
// refused), and fired when their time has come, each showing written down with how it was shown.
// Thread-safe (the database serialises).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/module.h"

namespace zk::platform {

struct ScheduledNotification {
    std::string account;
    std::string id;
    std::string title;
    std::string body;
    std::int64_t fireAt = 0;         // Unix seconds of the next showing
    std::int64_t repeatSeconds = 0;  // 0: once
    std::string sound;
    std::string data;
};

struct ShownNotification {
    std::string id;
    std::string title;
    std::string body;
    std::int64_t shownAt = 0;
    std::string via;  // "desktop" or "log"
};

class NotificationSchedule {
  public:
    explicit NotificationSchedule(Database& db) : _db(db) {}

    void Migrate();
    // False when the id is known already (scheduled before, or cancelled): nothing is scheduled twice.
    bool Schedule(const ScheduledNotification& notification);
    // False when the account had no pending notification of that id; the id is refused from then on.
    bool Cancel(const std::string& account, const std::string& id);
    std::vector<ScheduledNotification> Pending(const std::string& account);
    // Notifications due at `now`; each is moved on (a repeating one to its first time after `now`, a single
    // one out of the schedule) in the same transaction, so a showing is never handed out twice.
    std::vector<ScheduledNotification> TakeDue(std::int64_t now);
    void RecordShown(const ScheduledNotification& notification, std::int64_t shownAt, const std::string& via);
    std::vector<ShownNotification> Shown(const std::string& account);

  private:
    Database& _db;
};

}  // namespace zk::platform
