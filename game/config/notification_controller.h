#pragma once
// Local notifications that bring the player back: reminders 1, 7 and 30 days after the game last came to
// the front (the 30-day one repeating every 30 days), one when the free gift and one when the crown gift
// can be claimed again, and one 5 hours before the joined tournament ends. Each kind has one slot: the id
// the notification service gave its last notification is kept in the key-value store, and scheduling a
// new one cancels that one first, so no kind is ever pending twice. They go to the platform's notification
// service (engine/platform), which fires them, also while the game is closed; with the "unavailable"
// service nothing is scheduled and no id is kept.
//
// A component of the controller hub. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace zk {

class KeyValueStore;
class NotificationService;

class NotificationController : public Component {
  public:
    static constexpr const char* TournamentNotificationKey = "TournamentNotificationId";
    static constexpr const char* FreeGiftNotificationKey = "FreeGiftNotificationId";
    static constexpr const char* CrownGiftNotificationKey = "CrownGiftNotificationId";
    static constexpr const char* Day1NotificationKey = "Day1NotificationId";
    static constexpr const char* Day7NotificationKey = "Day7NotificationId";
    static constexpr const char* Day30NotificationKey = "Day30NotificationId";

    static constexpr const char* TITLE = "Zipkart";
    static constexpr const char* RETURN_TEXT = "🎁 Free Gift is waiting for you! 🎁";
    static constexpr const char* FREE_GIFT_TEXT = "🎁 Free Gift is ready to Open! 🎁";
    static constexpr const char* CROWN_GIFT_TEXT = "👑 Crown Gift is waiting for you! 👑";
    static constexpr const char* TOURNAMENT_TEXT = "🏆 Last hours of Tournament! 🏆";
    static constexpr const char* SOUND = "Notification.mp3";
    static constexpr const char* DATA = "{\"data\":\"add what is required\"}";

    static constexpr std::int64_t DAY_SECONDS = 86400;
    // The tournament reminder comes this long before the end.
    static constexpr std::int64_t TOURNAMENT_WARNING_SECONDS = 18000;
    // "Monthly" as the service counts it: every 30 days.
    static constexpr std::int64_t MONTH_SECONDS = 30 * DAY_SECONDS;

    // What the controller asks and whom it calls; set before Start. Pointers must outlive the controller;
    // without a service or a store nothing is scheduled (tools, tests of other parts).
    struct Links {
        NotificationService* service = nullptr;
        KeyValueStore* store = nullptr;
        std::function<bool()> isFreeGiftClaimable;        // GiftController::IsFreeGiftClaimable
        std::function<int()> freeGiftDeltaSeconds;        // GiftController::GetFreeGiftDeltaTimestamp
        std::function<bool()> isCrownGiftAvailable;       // GiftController::IsCrownGiftAvaivable
        std::function<int()> crownGiftDeltaSeconds;       // GiftController::GetCrownGiftDeltaTimestamp
        std::function<bool()> hasActiveTournament;        // an active tournament id and a non-zero end time
        std::function<int()> tournamentRemainingSeconds;  // TournamentController::GetTournamentRemainingTimestamp
        std::function<std::int64_t()> now;                // Unix seconds; unset: the system clock
    };
    void Init(Links links) { _links = std::move(links); }

    // The game is at the front when it starts: the return reminders move forward.
    void Start() override;
    // The first call of a run asks the service for permission (alerts, badges, sounds); later calls do
    // nothing. The menu calls it when it opens.
    void RegisterNotification();
    // Cancel and re-schedule the return reminders (at start and whenever the game gains focus).
    void SetOneDayNotification();
    void SetOneWeekNotification();
    void SetOneMonthNotification();
    // After a free-gift claim: a reminder for when the next one can be opened, unless it already can.
    void SetFreeGiftNotification();
    // After a crown-gift claim: a reminder for when the next one is there, unless it already is.
    void SetCrownGiftNotification();
    // After a tournament join: a reminder 5 hours before its end, when that is still to come.
    void SetTournamentNotification();
    void OnApplicationFocus(bool focused) override;

    bool IsRegisterCompleted() const { return _registerCompleted; }

  private:
    // Builds the kind's notification `delaySeconds` from now, cancels the slot's earlier one, schedules it
    // and keeps the new id. A delay that is not in the future schedules nothing.
    void ScheduleInSlot(const char* key, const char* text, std::int64_t delaySeconds, std::int64_t repeatSeconds);
    std::int64_t Now() const;

    Links _links;
    bool _registerCompleted = false;
};

}  // namespace zk
