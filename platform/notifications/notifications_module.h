#pragma once
// Local notifications: the permission, a schedule per platform account kept in the database, and a
// firing thread that shows each notification at its time, through the desktop's notification service
// where a session bus answers, in the platform's log otherwise; as a phone would, also while the game
// is closed. Time is the module's clock (tests move it).
//
// JSON over POST, every request naming its platform account:
//   /notifications/permission {"account"}                   -> {"granted": bool}
//   /notifications/schedule   {"account", "id", "title", "body", "fireAtUnix", "repeatSeconds", "sound",
//                              "data"}                        -> {"scheduled": bool} (false: id known)
//   /notifications/cancel     {"account", "id"}              -> {"cancelled": bool} (false: none pending)
//   /notifications/pending    {"account"}                    -> {"notifications": [{id, title, body,
//                                                               fireAtUnix, repeatSeconds}]}
//   /notifications/shown      {"account"}                    -> {"notifications": [{id, title, body,
//                                                               shownAtUnix, via}]}
// A malformed request gets 400 and changes nothing.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/module.h"
#include "platform/notifications/notification_schedule.h"

namespace zk::platform {

class NotificationsModule final : public Module {
  public:
    explicit NotificationsModule(const ModuleContext& context);
    // Stops the firing thread.
    ~NotificationsModule() override;
    std::string_view Name() const override { return "notifications"; }
    void Migrate(Database& db) override;
    // Adds the endpoints and starts the firing thread.
    void Register(server::Router& router) override;

    // Shows every notification due now; the firing thread calls it, tests may too.
    void FireDue();

  private:
    void FireLoop();

    const ModuleContext& _context;
    NotificationSchedule _schedule;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _firing;
};

}  // namespace zk::platform
