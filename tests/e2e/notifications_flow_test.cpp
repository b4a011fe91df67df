// Local notifications end to end: the game schedules a reminder on zipkart-platform when the player claims
// the free gift, and the platform shows it at its time while the game is closed, through the desktop's
// notification service. The desktop is a private D-Bus session bus started here, with this test owning
// org.freedesktop.Notifications on it; the platform's clock is moved by restarting it with a clock offset.
#include <dbus/dbus.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/config/notification_controller.h"
#include "server/settings.h"
#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

constexpr double REMINDER_RUN_LIMIT_SECONDS = 600;
constexpr double DESKTOP_WAIT_SECONDS = 30;
// The server's default: the next free gift can be opened this long after a claim.
const int FREE_GIFT_INTERVAL_SECONDS = server::EconomySettings{}.freeGiftIntervalSeconds;

// A session bus of its own and a desktop notification service on it that keeps what it is shown.
class FakeDesktop {
  public:
    explicit FakeDesktop(const std::filesystem::path& dir) : _dir(dir) {}
    ~FakeDesktop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_bus != nullptr) {
            dbus_connection_close(_bus);
            dbus_connection_unref(_bus);
        }
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Starts the bus and takes the service's name on it; the bus's address, or empty (with `error`).
    std::string Start(std::string& error) {
        const auto out = _dir / "bus-address.txt";
        if (!_daemon.Start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"}, _dir, out,
                           _dir / "bus-err.txt") ||
            !_daemon.WaitForOutput(out, "\n", DESKTOP_WAIT_SECONDS)) {
            error = "dbus-daemon did not start: " + ReadText(_dir / "bus-err.txt");
            return {};
        }
        std::string address = ReadText(out);
        address.erase(address.find('\n'));
        DBusError dbusError;
        dbus_error_init(&dbusError);
        _bus = dbus_connection_open_private(address.c_str(), &dbusError);
        if (_bus == nullptr || !dbus_bus_register(_bus, &dbusError) ||
            dbus_bus_request_name(_bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &dbusError) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            error = std::string("cannot own the notification service: ") +
                    (dbus_error_is_set(&dbusError) ? dbusError.message : "name taken");
            dbus_error_free(&dbusError);
            return {};
        }
        _thread = std::thread([this] { Serve(); });
        return address;
    }

    // (summary, body) of every notification shown so far.
    std::vector<std::pair<std::string, std::string>> Shown() {
        std::lock_guard lock(_mutex);
        return _shown;
    }

  private:
    void Serve() {
        dbus_uint32_t nextId = 1;
        while (!_stop && dbus_connection_read_write(_bus, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(_bus)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                    Take(message);
                    DBusMessage* reply = dbus_message_new_method_return(message);
                    dbus_uint32_t id = nextId++;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    dbus_connection_send(_bus, reply, nullptr);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(message);
            }
        }
    }

    void Take(DBusMessage* message) {
        // app_name, replaces_id, app_icon, summary, body, …
        DBusMessageIter args;
        if (!dbus_message_iter_init(message, &args)) return;
        std::vector<std::string> texts;
        do {
            if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) {
                const char* text = nullptr;
                dbus_message_iter_get_basic(&args, &text);
                texts.emplace_back(text);
            }
        } while (texts.size() < 4 && dbus_message_iter_next(&args));
        if (texts.size() < 4) return;
        std::lock_guard lock(_mutex);
        _shown.emplace_back(texts[2], texts[3]);
    }

    std::filesystem::path _dir;
    ChildProcess _daemon;
    DBusConnection* _bus = nullptr;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::pair<std::string, std::string>> _shown;
};

std::int64_t SystemUnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(NotificationsFlow, AFreeGiftReminderIsScheduledOnTheClaimAndShownAtItsTimeWhileTheGameIsClosed) {
    const auto dir = FreshDir("NotificationsFlow");
    std::string error;
    TestServer server(dir / "server");
    ASSERT_TRUE(server.Start(error)) << error;
    auto platform = std::make_unique<TestPlatform>(dir / "platform");
    ASSERT_TRUE(platform->Start(error)) << error;
    const auto platformDb = dir / "platform" / "zipkart-platform.db";

    TestGame game(dir / "game", server.Url(), server.GeolocationUrl());
    game.UsePlatform(platform->Url(), "ann");
    const std::int64_t claimedAfter = SystemUnixNow();
    ASSERT_TRUE(game.Start("wait-scene MenuScene 120\nwait 2\ntap FreeGiftUI\nwait 3\nquit\n", "claim"));
    ASSERT_EQ(game.Wait(REMINDER_RUN_LIMIT_SECONDS), std::optional<int>(0)) << game.Errors();
    const std::int64_t claimedBefore = SystemUnixNow();
    ASSERT_EQ(CountLedgerRows(server.Database(), ReadClientState(dir / "game").user.UserId, "free-gift"), 1);

    // One reminder for the next gift, at the time it can be opened.
    std::vector<PlatformNotification> reminders;
    for (const auto& n : ReadPlatformPendingNotifications(platformDb))
        if (n.body == NotificationController::FREE_GIFT_TEXT) reminders.push_back(n);
    ASSERT_EQ(reminders.size(), 1u) << game.Log();
    EXPECT_GE(reminders[0].at, claimedAfter + FREE_GIFT_INTERVAL_SECONDS - 5);
    EXPECT_LE(reminders[0].at, claimedBefore + FREE_GIFT_INTERVAL_SECONDS + 5);

    // The game stays closed; the platform comes back with its clock past the reminder's time and a desktop.
    platform->Stop();
    FakeDesktop desktop(dir);
    const std::string bus = desktop.Start(error);
    ASSERT_FALSE(bus.empty()) << error;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    platform = std::make_unique<TestPlatform>(dir / "platform");
    const bool started =
        platform->Start(error, R"({"clockOffsetSeconds": )" + std::to_string(FREE_GIFT_INTERVAL_SECONDS + 60) + "}");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(started) << error;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(DESKTOP_WAIT_SECONDS));
    while (desktop.Shown().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto shown = desktop.Shown();
    ASSERT_EQ(shown.size(), 1u) << "only the reminder that is due, once";
    EXPECT_EQ(shown[0].second, NotificationController::FREE_GIFT_TEXT);
    platform->Stop();
    const auto recorded = ReadPlatformShownNotifications(platformDb);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].via, "desktop");
    for (const auto& n : ReadPlatformPendingNotifications(platformDb))
        EXPECT_NE(n.body, NotificationController::FREE_GIFT_TEXT) << "shown reminders leave the schedule";
}

}  // namespace
}  // namespace zk::e2e
