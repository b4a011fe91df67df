#pragma once
// Local notifications that bring the player back: reminders after a day, a week and a month, and one
// each for the free gift, the crown gift and the tournament's last hours. No notification service exists
// yet, so the operations are hooks that schedule nothing.
//
// A component of the controller hub. Main thread only.

#include "engine/core/component.h"

namespace zk {

class NotificationController : public Component {
  public:
    // Hook: the first call of a run asks the service for permission (alerts, badges, sounds).
    void RegisterNotification();
    // Hooks: cancel and re-schedule the one-day, one-week and one-month reminders (on gaining focus).
    void SetOneDayNotification();
    void SetOneWeekNotification();
    void SetOneMonthNotification();
    // Hook: re-schedules the free gift's notification for its new time (after a claim).
    void SetFreeGiftNotification();
    // Hook: re-schedules the crown gift's notification (after a claim).
    void SetCrownGiftNotification();
    // Hook: schedules the tournament reminder five hours before its end (after a join).
    void SetTournamentNotification();
    // Focus regained: the three reminders are re-scheduled.
    void OnApplicationFocus(bool focused) override;
};

}  // namespace zk
