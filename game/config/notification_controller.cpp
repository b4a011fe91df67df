/*
 * Works out when each kind of reminder is due and passes it to one shared scheduler,
 * ScheduleInSlot, which swaps it for the kind's earlier one. The return reminders are pushed
 * forward at start and at each gain of focus, so they reach only a player who stays away that
 * long. The gift and tournament reminders are set on request and first ask the links whether there
 * is anything to wait for.
 */
#include "game/config/notification_controller.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/platform/notification_service.h"
#include "engine/store/key_value_store.h"

namespace zk {

std::int64_t NotificationController::Now() const {
    if (_links.now) return _links.now();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void NotificationController::Start() {
    OnApplicationFocus(true);
}

void NotificationController::RegisterNotification() {
    if (_registerCompleted || _links.service == nullptr) return;
    // Set before the answer arrives and whatever it is, so a refusal is not followed by a second
    // request in this run. Without a service the flag stays false and a later call can still ask.
    _registerCompleted = true;
    _links.service->RequestPermission(
        [](bool granted) { log::Info("Notification permission {}", granted ? "granted" : "refused"); });
}

void NotificationController::OnApplicationFocus(bool focused) {
    // Losing focus changes nothing, so the delays count from the last time the game came to the
    // front, not from when it was left.
    if (!focused) return;
    SetOneDayNotification();
    SetOneWeekNotification();
    SetOneMonthNotification();
}

void NotificationController::SetOneDayNotification() {
    ScheduleInSlot(Day1NotificationKey, RETURN_TEXT, DAY_SECONDS, 0);
}

void NotificationController::SetOneWeekNotification() {
    ScheduleInSlot(Day7NotificationKey, RETURN_TEXT, 7 * DAY_SECONDS, 0);
}

void NotificationController::SetOneMonthNotification() {
    ScheduleInSlot(Day30NotificationKey, RETURN_TEXT, 30 * DAY_SECONDS, MONTH_SECONDS);
}

void NotificationController::SetFreeGiftNotification() {
    // Both callbacks are tested before either is called, because calling an empty std::function
    // throws.
    if (!_links.isFreeGiftClaimable || !_links.freeGiftDeltaSeconds || _links.isFreeGiftClaimable()) return;
    ScheduleInSlot(FreeGiftNotificationKey, FREE_GIFT_TEXT, _links.freeGiftDeltaSeconds(), 0);
}

void NotificationController::SetCrownGiftNotification() {
    if (!_links.isCrownGiftAvailable || !_links.crownGiftDeltaSeconds || _links.isCrownGiftAvailable()) return;
    ScheduleInSlot(CrownGiftNotificationKey, CROWN_GIFT_TEXT, _links.crownGiftDeltaSeconds(), 0);
}

void NotificationController::SetTournamentNotification() {
    if (!_links.hasActiveTournament || !_links.tournamentRemainingSeconds || !_links.hasActiveTournament()) return;
    // With 20000 seconds remaining the reminder is due in 2000. With 18000 or fewer the delay is
    // zero or negative, and ScheduleInSlot leaves everything as it is.
    const std::int64_t delay =
        static_cast<std::int64_t>(_links.tournamentRemainingSeconds()) - TOURNAMENT_WARNING_SECONDS;
    ScheduleInSlot(TournamentNotificationKey, TOURNAMENT_TEXT, delay, 0);
}

void NotificationController::ScheduleInSlot(const char* key, const char* text, std::int64_t delaySeconds,
                                            std::int64_t repeatSeconds) {
    NotificationService* service = _links.service;
    KeyValueStore* store = _links.store;
    // Now or in the past would fire at once or never: the earlier one of the kind stays as it is.
    if (service == nullptr || store == nullptr || delaySeconds <= 0) return;
    LocalNotification notification;
    notification.title = TITLE;
    notification.body = text;
    notification.fireAtUnix = Now() + delaySeconds;
    notification.repeatSeconds = repeatSeconds;
    notification.sound = SOUND;
    notification.data = DATA;
    // The old id is needed here and is overwritten below; cancelling later would leave the old
    // notification pending with nothing left to name it.
    if (store->HasKey(key)) service->Cancel(store->GetString(key));
    const std::string id = service->Schedule(notification);
    // An empty id means the service scheduled nothing.
    if (id.empty()) {
        // Nothing is pending now: the slot must not name the cancelled one.
        store->DeleteKey(key);
        return;
    }
    store->SetString(key, id);
    log::Info("Notification {} scheduled in {} s", key, delaySeconds);
}

}  // namespace zk
