/*
 * Writes one debug line per reminder operation and keeps no state; gaining focus runs the day,
 * week and month hooks in that order, while the others run only when called directly.
 */
#include "game/config/notification_controller.h"

#include "engine/core/log.h"

namespace zk {

void NotificationController::RegisterNotification() {
    log::Debug("Notification hook RegisterNotification");
}
void NotificationController::SetOneDayNotification() {
    log::Debug("Notification hook SetOneDayNotification");
}
void NotificationController::SetOneWeekNotification() {
    log::Debug("Notification hook SetOneWeekNotification");
}
void NotificationController::SetOneMonthNotification() {
    log::Debug("Notification hook SetOneMonthNotification");
}
void NotificationController::SetFreeGiftNotification() {
    log::Debug("Notification hook SetFreeGiftNotification");
}
void NotificationController::SetCrownGiftNotification() {
    log::Debug("Notification hook SetCrownGiftNotification");
}
void NotificationController::SetTournamentNotification() {
    log::Debug("Notification hook SetTournamentNotification");
}

void NotificationController::OnApplicationFocus(bool focused) {
    // Losing focus does nothing. Each later gain runs the three hooks again, so whatever they do
    // must bear repetition within a run.
    if (!focused) return;
    SetOneDayNotification();
    SetOneWeekNotification();
    SetOneMonthNotification();
}

}  // namespace zk
