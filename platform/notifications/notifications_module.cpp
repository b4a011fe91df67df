/*
 * Answers the notification endpoints and runs a thread that polls the schedule and shows what is
 * due. Handlers and thread meet in the schedule, which relies on the database for its locking; the
 * module's own mutex guards just the stop flag. Migrate has to run before Register, because
 * Register starts the thread and its first check queries the tables at once. The destructor stops
 * and joins that thread.
 */
#include "platform/notifications/notifications_module.h"

#include <chrono>
#include <optional>

#include "engine/core/log.h"
#include "platform/module_json.h"
#include "platform/notifications/desktop_notifier.h"
#include "platform/service_settings.h"

namespace zk::platform {

// The context is kept by reference, so it and its database must outlive the module.
NotificationsModule::NotificationsModule(const ModuleContext& context) : _context(context), _schedule(context.db) {}

NotificationsModule::~NotificationsModule() {
    {
        // Setting the flag under the mutex closes the gap between the loop's test of it and its
        // sleep; without the lock the wake-up could fall in that gap and be missed for a whole
        // interval.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Not joinable when Register never ran, for example after a migration that threw. Otherwise
    // this waits for a FireDue in progress, including its call to the desktop.
    if (_firing.joinable()) _firing.join();
}

// The argument goes unused because the schedule was already bound to the context's database in the
// constructor.
void NotificationsModule::Migrate(Database&) {
    _schedule.Migrate();
}

void NotificationsModule::FireDue() {
    // Read once per batch, so everything shown in it is recorded with the same time, even if a
    // desktop call was slow.
    const std::int64_t now = _context.clock();
    for (const ScheduledNotification& n : _schedule.TakeDue(now)) {
        const bool onDesktop = ShowOnDesktop(n.title, n.body);
        if (!onDesktop)
            log::Info("notification shown account={} id={} title={} body={}", n.account, n.id, n.title, n.body);
        _schedule.RecordShown(n, now, onDesktop ? "desktop" : "log");
    }
}

void NotificationsModule::FireLoop() {
    // Real time, unlike the module's clock: when a test moves the clock, the thread notices at its
    // next check, not at once.
    const auto interval = std::chrono::milliseconds(_context.settings.notifications.checkMilliseconds);
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        // Released while firing, so that the destructor can set the flag during a slow showing.
        lock.unlock();
        // An exception that left the thread function would end the process. Caught here, it costs
        // this pass only, and the loop tries again after the interval.
        try {
            FireDue();
        } catch (const std::exception& e) {
            log::Error("notifications: firing failed: {}", e.what());
        }
        lock.lock();
        // The predicate ignores spurious wake-ups and ends the wait early when the module is
        // stopping.
        _wake.wait_for(lock, interval, [this] { return _stopping; });
    }
}

void NotificationsModule::Register(server::Router& router) {
    router.Add("/notifications/permission", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account", MAX_ID_BYTES, true) : std::nullopt;
        if (!account) return BadRequest("'account' must be a short text");
        return Answer({{"granted", _context.settings.notifications.grantPermission}});
    });
    router.Add("/notifications/schedule", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        if (!body) return BadRequest("the body must be a JSON object");
        auto account = Text(*body, "account", MAX_ID_BYTES, true);
        auto id = Text(*body, "id", MAX_ID_BYTES, true);
        auto title = Text(*body, "title", MAX_TEXT_BYTES, false);
        auto text = Text(*body, "body", MAX_TEXT_BYTES, true);
        auto sound = Text(*body, "sound", MAX_TEXT_BYTES, false);
        auto data = Text(*body, "data", MAX_TEXT_BYTES, false);
        auto fireAt = Integer(*body, "fireAtUnix");
        // A missing key means once. A key that is present but gives no integer leaves `repeat`
        // empty and is refused below, not taken as 0.
        auto repeat =
            body->contains("repeatSeconds") ? Integer(*body, "repeatSeconds") : std::optional<std::int64_t>(0);
        // A fireAtUnix in the past is accepted, and such a notification is shown at the thread's
        // next check.
        if (!account || !id || !title || !text || !sound || !data || !fireAt || !repeat || *repeat < 0)
            return BadRequest(
                "'account', 'id' and 'body' must be short texts, 'fireAtUnix' an integer and "
                "'repeatSeconds' an integer of at least 0");
        // Filled by position, so the values must follow the field order of ScheduledNotification,
        // where sound and data come last.
        const bool scheduled = _schedule.Schedule({*account, *id, *title, *text, *fireAt, *repeat, *sound, *data});
        log::Info("notification {} id={} fireAt={} repeat={}", scheduled ? "scheduled" : "refused (id known)", *id,
                  *fireAt, *repeat);
        // A known id is a normal answer with false, not an error status, so a game may repeat a
        // request whose answer it lost.
        return Answer({{"scheduled", scheduled}});
    });
    router.Add("/notifications/cancel", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account", MAX_ID_BYTES, true) : std::nullopt;
        auto id = body ? Text(*body, "id", MAX_ID_BYTES, true) : std::nullopt;
        if (!account || !id) return BadRequest("'account' and 'id' must be short texts");
        const bool cancelled = _schedule.Cancel(*account, *id);
        log::Info("notification cancel id={} {}", *id, cancelled ? "cancelled" : "was not pending");
        return Answer({{"cancelled", cancelled}});
    });
    router.Add("/notifications/pending", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account", MAX_ID_BYTES, true) : std::nullopt;
        if (!account) return BadRequest("'account' must be a short text");
        Json list = Json::array();
        // Soonest first, as the schedule sorts them; the stored sound and data are left out of the
        // answer.
        for (const auto& n : _schedule.Pending(*account))
            list.push_back({{"id", n.id},
                            {"title", n.title},
                            {"body", n.body},
                            {"fireAtUnix", n.fireAt},
                            {"repeatSeconds", n.repeatSeconds}});
        return Answer({{"notifications", list}});
    });
    router.Add("/notifications/shown", [this](const server::HttpRequest& request) {
        auto body = Body(request);
        auto account = body ? Text(*body, "account", MAX_ID_BYTES, true) : std::nullopt;
        if (!account) return BadRequest("'account' must be a short text");
        Json list = Json::array();
        for (const auto& n : _schedule.Shown(*account))
            list.push_back(
                {{"id", n.id}, {"title", n.title}, {"body", n.body}, {"shownAtUnix", n.shownAt}, {"via", n.via}});
        return Answer({{"notifications", list}});
    });
    // Comes last, once the endpoints are added. The loop fires before it first waits, so
    // notifications that fell due while the platform was not running are shown right away.
    _firing = std::thread([this] { FireLoop(); });
}

}  // namespace zk::platform
