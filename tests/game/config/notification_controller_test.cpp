// The notification controller over a recording notification service, on a fixed clock: which reminders
// are scheduled when, with which texts and times, one per kind, the earlier one cancelled first.
#include "game/config/notification_controller.h"

#include <gtest/gtest.h>
#include <functional>

#include <map>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/notification_service.h"
#include "engine/store/key_value_store.h"
#include "tests/support/temp_store.h"

namespace zk {
namespace {

// A fixed time lets the tests compare fire times exactly.
constexpr std::int64_t NOW = 1'800'000'000;

// Keeps what is pending, as the platform would; hands out ids "n1", "n2", ...
class RecordingService final : public NotificationService {
  public:
    // Consent is given before the call returns, so a test can check the finished registration
    // without running a frame.
    void RequestPermission(std::function<void(bool)> done) override {
        ++permissionRequests;
        done(true);
    }
    std::string Schedule(const LocalNotification& notification) override {
        // Ids count up and are not reused after a cancel, so a replacement can be told from the
        // reminder it replaced.
        std::string id = "n" + std::to_string(++made);
        pending[id] = notification;
        return id;
    }
    void Cancel(std::string_view id) override {
        // The id is noted even if nothing is pending under it, and erasing an unknown key does
        // nothing. The test with a stale stored id relies on both.
        cancelled.emplace_back(id);
        pending.erase(std::string(id));
    }
    // Pending notifications with `body`.
    int PendingWith(const std::string& body) const {
        int count = 0;
        for (const auto& [id, n] : pending) count += n.body == body ? 1 : 0;
        return count;
    }

    int permissionRequests = 0;
    int made = 0;
    std::map<std::string, LocalNotification> pending;
    std::vector<std::string> cancelled;
};

class NotificationControllerTest : public ::testing::Test {
  public:  // the case tables arrange the fields from lambdas
    // The store needs the folder's file and the engine needs the clock. Members are built in order
    // of declaration, so folder and clock must stay declared before them.
    NotificationControllerTest() : store(folder.File()), engine(clock) {
        controller = &engine.CreateObject("Hub").AddComponent<NotificationController>();
        NotificationController::Links links;
        links.service = &service;
        links.store = &store;
        // The links read the fixture's fields when they are called, so a test can change a field
        // after Init and the controller sees the new value. A gift counts as available once its
        // delta is 0 or less.
        links.isFreeGiftClaimable = [this] { return freeGiftDelta <= 0; };
        links.freeGiftDeltaSeconds = [this] { return freeGiftDelta; };
        links.isCrownGiftAvailable = [this] { return crownGiftDelta <= 0; };
        links.crownGiftDeltaSeconds = [this] { return crownGiftDelta; };
        links.hasActiveTournament = [this] { return tournamentActive; };
        links.tournamentRemainingSeconds = [this] { return tournamentLeft; };
        links.now = [] { return NOW; };
        controller->Init(links);
    }

    testing_support::TempStore folder;
    KeyValueStore store;
    TestClock clock;
    Engine engine;
    RecordingService service;
    NotificationController* controller = nullptr;
    int freeGiftDelta = 0;
    int crownGiftDelta = 0;
    bool tournamentActive = false;
    int tournamentLeft = 0;
};

TEST_F(NotificationControllerTest, ComingToTheFrontMovesTheThreeReturnRemindersOnWithOneOfEachPending) {
    engine.RunFrame();  // the first frame: the game is at the front
    // No set method has been called yet: coming to the front is enough to schedule all three.
    ASSERT_EQ(service.pending.size(), 3u);
    const struct {
        const char* key;
        // Counted from now in seconds: 1 day, 7 * 86400 = 604800 and 30 * 86400 = 2592000. Only
        // the last one repeats.
        std::int64_t delay;
        std::int64_t repeat;
    } reminders[] = {{NotificationController::Day1NotificationKey, 86400, 0},
                     {NotificationController::Day7NotificationKey, 604800, 0},
                     {NotificationController::Day30NotificationKey, 2592000, NotificationController::MONTH_SECONDS}};
    for (const auto& r : reminders) {
        SCOPED_TRACE(r.key);
        ASSERT_TRUE(store.HasKey(r.key));
        // The store keeps the service's id under the kind's key. That link is what lets a later
        // run find and cancel the reminder, and an id unknown to the service makes at() throw
        // here.
        const LocalNotification& n = service.pending.at(store.GetString(r.key));
        EXPECT_EQ(n.fireAtUnix, NOW + r.delay);
        EXPECT_EQ(n.repeatSeconds, r.repeat);
        EXPECT_EQ(n.title, "Zipkart");
        EXPECT_EQ(n.body, "🎁 Free Gift is waiting for you! 🎁");
        EXPECT_EQ(n.sound, "Notification.mp3");
    }
    // Leaving the front schedules nothing, so the count stays at 3. Coming back makes n4 to n6 and
    // cancels n1 to n3.
    controller->OnApplicationFocus(false);
    EXPECT_EQ(service.made, 3);
    controller->OnApplicationFocus(true);
    EXPECT_EQ(service.pending.size(), 3u) << "the first set is cancelled before the second is scheduled";
    EXPECT_EQ(service.cancelled, (std::vector<std::string>{"n1", "n2", "n3"}));
}

TEST_F(NotificationControllerTest, GiftAndTournamentRemindersFollowTheirConditions) {
    const struct {
        const char* what;
        std::function<void(NotificationControllerTest&)> arrange;
        // A pointer to the set method under test, so one loop can serve all three kinds.
        void (NotificationController::*set)();
        const char* key;
        // Left empty in the rows that schedule nothing, where it isn't compared.
        const char* body;
        std::int64_t delay;  // 0: nothing scheduled
    } cases[] = {
        {"free gift in 4 h", [](auto& t) { t.freeGiftDelta = 14400; }, &NotificationController::SetFreeGiftNotification,
         NotificationController::FreeGiftNotificationKey, "🎁 Free Gift is ready to Open! 🎁", 14400},
        {"free gift claimable already", [](auto& t) { t.freeGiftDelta = 0; },
         &NotificationController::SetFreeGiftNotification, NotificationController::FreeGiftNotificationKey, "", 0},
        {"crown gift in 8 h", [](auto& t) { t.crownGiftDelta = 28800; },
         &NotificationController::SetCrownGiftNotification, NotificationController::CrownGiftNotificationKey,
         "👑 Crown Gift is waiting for you! 👑", 28800},
        {"crown gift there already", [](auto& t) { t.crownGiftDelta = -5; },
         &NotificationController::SetCrownGiftNotification, NotificationController::CrownGiftNotificationKey, "", 0},
        {"tournament with a day left",
         [](auto& t) {
             // The reminder comes 18000 seconds, or 5 hours, before the end: 86400 - 18000 = 68400
             // seconds from now.
             t.tournamentActive = true;
             t.tournamentLeft = 86400;
         },
         &NotificationController::SetTournamentNotification, NotificationController::TournamentNotificationKey,
         "🏆 Last hours of Tournament! 🏆", 86400 - 18000},
        {"tournament with 4 hours left",
         [](auto& t) {
             // With 14400 seconds left, the point 5 hours before the end passed an hour ago (14400
             // - 18000 = -3600), so no reminder is made.
             t.tournamentActive = true;
             t.tournamentLeft = 4 * 3600;
         },
         &NotificationController::SetTournamentNotification, NotificationController::TournamentNotificationKey, "", 0},
        {"no active tournament",
         [](auto& t) {
             t.tournamentActive = false;
             // There is plenty of time left, so only the missing tournament can be what stops the
             // reminder.
             t.tournamentLeft = 86400;
         },
         &NotificationController::SetTournamentNotification, NotificationController::TournamentNotificationKey, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one controller and one store. Both traces of an earlier reminder are
        // removed, so that a row can neither pass on the previous row's result nor cancel it.
        service.pending.clear();
        store.DeleteKey(c.key);
        c.arrange(*this);
        std::invoke(c.set, *controller);
        if (c.delay == 0) {
            EXPECT_TRUE(service.pending.empty());
            EXPECT_FALSE(store.HasKey(c.key));
            continue;
        }
        // This test runs no frame, so the three return reminders don't get in the way and the
        // first pending entry is the one just made.
        ASSERT_EQ(service.pending.size(), 1u);
        const LocalNotification& n = service.pending.begin()->second;
        EXPECT_EQ(store.GetString(c.key), service.pending.begin()->first);
        EXPECT_EQ(n.body, c.body);
        EXPECT_EQ(n.fireAtUnix, NOW + c.delay);
        EXPECT_EQ(n.repeatSeconds, 0);
    }
}

TEST_F(NotificationControllerTest, ANewClaimReplacesTheKindsReminderAndOneThatSchedulesNothingLeavesIt) {
    tournamentActive = true;
    tournamentLeft = 86400;
    controller->SetTournamentNotification();
    const std::string first = store.GetString(NotificationController::TournamentNotificationKey);
    tournamentLeft = 4 * 3600;  // joined again with 4 h left: nothing to schedule, the first stays
    // Whether there is anything to schedule has to be settled before the old reminder is
    // cancelled. The other way round, this call would leave none pending.
    controller->SetTournamentNotification();
    EXPECT_EQ(store.GetString(NotificationController::TournamentNotificationKey), first);
    EXPECT_EQ(service.PendingWith("🏆 Last hours of Tournament! 🏆"), 1);

    freeGiftDelta = 3600;
    controller->SetFreeGiftNotification();
    // The second call has to cancel the first one's reminder, or two with the same text would be
    // pending.
    controller->SetFreeGiftNotification();
    EXPECT_EQ(service.PendingWith("🎁 Free Gift is ready to Open! 🎁"), 1);
    // A stored id the service no longer knows (a reinstalled platform) is cancelled harmlessly.
    store.SetString(NotificationController::CrownGiftNotificationKey, "gone");
    crownGiftDelta = 60;
    controller->SetCrownGiftNotification();
    // The stale id is still passed to the service, and finding nothing there doesn't keep the new
    // reminder from being scheduled.
    EXPECT_EQ(service.cancelled.back(), "gone");
    EXPECT_EQ(service.PendingWith("👑 Crown Gift is waiting for you! 👑"), 1);
}

TEST_F(NotificationControllerTest, PermissionIsAskedOncePerRun) {
    controller->RegisterNotification();
    controller->RegisterNotification();
    // The second call must not ask again, although the first has already been answered.
    EXPECT_EQ(service.permissionRequests, 1);
    EXPECT_TRUE(controller->IsRegisterCompleted());
}

}  // namespace
}  // namespace zk
