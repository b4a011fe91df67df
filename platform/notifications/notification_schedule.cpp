/*
 * Keeps notifications as rows that start pending and end done or cancelled, plus a log of showings
 * in a second table. No row is deleted here, so the key of account and id goes on refusing an id
 * after its notification has fired or been cancelled. Each read or write runs in a database
 * transaction, and Migrate has to create the tables before any other method is used.
 */
#include "platform/notifications/notification_schedule.h"

#include <sqlite3.h>

#include "platform/database.h"

namespace zk::platform {
namespace {

// States of a row.
constexpr std::int64_t PENDING = 0;
// Reached only by a notification that does not repeat; a repeating one stays PENDING until it is
// cancelled.
constexpr std::int64_t DONE = 1;
constexpr std::int64_t CANCELLED = 2;

// Read takes these columns by position, so this order, the indices there and the field order of
// ScheduledNotification must change together.
constexpr const char* COLUMNS = "account, id, title, body, fire_at, repeat_seconds, sound, data";

ScheduledNotification Read(const Statement& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4), row.Int(5), row.Text(6), row.Text(7)};
}

}  // namespace

void NotificationSchedule::Migrate() {
    _db.Execute(
        "CREATE TABLE IF NOT EXISTS notifications (account TEXT NOT NULL, id TEXT NOT NULL, title TEXT NOT NULL, "
        "body TEXT NOT NULL, fire_at INTEGER NOT NULL, repeat_seconds INTEGER NOT NULL, sound TEXT NOT NULL, "
        "data TEXT NOT NULL, state INTEGER NOT NULL, PRIMARY KEY (account, id))");
    // Serves TakeDue, which the firing thread runs at every check: equality on state first, then a
    // range on fire_at.
    _db.Execute("CREATE INDEX IF NOT EXISTS notifications_due ON notifications (state, fire_at)");
    // Has no primary key because a repeating notification adds a row under the same id each time
    // it is shown.
    _db.Execute(
        "CREATE TABLE IF NOT EXISTS notifications_shown (account TEXT NOT NULL, id TEXT NOT NULL, "
        "title TEXT NOT NULL, body TEXT NOT NULL, shown_at INTEGER NOT NULL, via TEXT NOT NULL)");
}

bool NotificationSchedule::Schedule(const ScheduledNotification& n) {
    bool added = false;
    _db.Transaction([&](sqlite3* db) {
        Statement insert(db,
                         "INSERT OR IGNORE INTO notifications (account, id, title, body, fire_at, repeat_seconds, "
                         "sound, data, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Bind counts parameters from 1, while Text and Int in Read count columns from 0.
        insert.Bind(1, n.account).Bind(2, n.id).Bind(3, n.title).Bind(4, n.body).Bind(5, n.fireAt);
        insert.Bind(6, n.repeatSeconds).Bind(7, n.sound).Bind(8, n.data).Bind(9, PENDING);
        insert.Step();
        // An ignored insert changes 0 rows, so a known id gives false whatever the state of its
        // row, and the stored row keeps its old text and time.
        added = sqlite3_changes(db) == 1;
    });
    return added;
}

bool NotificationSchedule::Cancel(const std::string& account, const std::string& id) {
    bool cancelled = false;
    _db.Transaction([&](sqlite3* db) {
        // The condition on the old state keeps a DONE row as it is and makes a second cancel of
        // the same id return false.
        Statement update(db, "UPDATE notifications SET state = ? WHERE account = ? AND id = ? AND state = ?");
        update.Bind(1, CANCELLED).Bind(2, account).Bind(3, id).Bind(4, PENDING);
        update.Step();
        // Must be read before the insert below, which sets the count anew: a real cancel would
        // then read 0, and an unknown id would read 1.
        cancelled = sqlite3_changes(db) == 1;
        // An id not seen yet is kept as cancelled: its schedule may still be on the way.
        Statement tombstone(db,
                            "INSERT OR IGNORE INTO notifications (account, id, title, body, fire_at, repeat_seconds, "
                            "sound, data, state) VALUES (?, ?, '', '', 0, 0, '', '', ?)");
        // When the id has a row in any state, the key makes this insert do nothing. A row it does
        // add has fire_at 0 but is never due, since TakeDue takes only pending rows.
        tombstone.Bind(1, account).Bind(2, id).Bind(3, CANCELLED);
        tombstone.Step();
    });
    return cancelled;
}

std::vector<ScheduledNotification> NotificationSchedule::Pending(const std::string& account) {
    std::vector<ScheduledNotification> pending;
    _db.Transaction([&](sqlite3* db) {
        Statement select(db, std::string("SELECT ") + COLUMNS +
                                 " FROM notifications WHERE account = ? AND state = ? ORDER BY fire_at, id");
        select.Bind(1, account).Bind(2, PENDING);
        while (select.Step()) pending.push_back(Read(select));
    });
    return pending;
}

std::vector<ScheduledNotification> NotificationSchedule::TakeDue(std::int64_t now) {
    std::vector<ScheduledNotification> due;
    _db.Transaction([&](sqlite3* db) {
        // Covers all accounts at once; a notification due exactly at `now` is included.
        Statement select(db, std::string("SELECT ") + COLUMNS +
                                 " FROM notifications WHERE state = ? AND fire_at <= ? ORDER BY fire_at, id");
        select.Bind(1, PENDING).Bind(2, now);
        while (select.Step()) due.push_back(Read(select));
        for (const ScheduledNotification& n : due) {
            if (n.repeatSeconds > 0) {
                // Missed repeats (the platform was not running) are not shown one by one: once is enough.
                const std::int64_t missed = (now - n.fireAt) / n.repeatSeconds + 1;
                Statement next(db, "UPDATE notifications SET fire_at = ? WHERE account = ? AND id = ?");
                // With fireAt 1000, a repeat of 60 and now 1150, missed is 150 / 60 + 1 = 3 and
                // the next time is 1180. With now at 1000 it is 1 and gives 1060, so the new time
                // is later than `now` even when nothing was missed.
                next.Bind(1, n.fireAt + missed * n.repeatSeconds).Bind(2, n.account).Bind(3, n.id);
                next.Step();
            } else {
                Statement done(db, "UPDATE notifications SET state = ? WHERE account = ? AND id = ?");
                done.Bind(1, DONE).Bind(2, n.account).Bind(3, n.id);
                done.Step();
            }
        }
    });
    // These copies keep the old fireAt. Their rows were moved on before the caller shows anything,
    // so a failure in between loses a showing instead of repeating it.
    return due;
}

void NotificationSchedule::RecordShown(const ScheduledNotification& n, std::int64_t shownAt, const std::string& via) {
    _db.Transaction([&](sqlite3* db) {
        Statement insert(db,
                         "INSERT INTO notifications_shown (account, id, title, body, shown_at, via) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
        insert.Bind(1, n.account).Bind(2, n.id).Bind(3, n.title).Bind(4, n.body).Bind(5, shownAt).Bind(6, via);
        insert.Step();
    });
}

std::vector<ShownNotification> NotificationSchedule::Shown(const std::string& account) {
    std::vector<ShownNotification> shown;
    _db.Transaction([&](sqlite3* db) {
        // Insertion order, which also keeps apart showings that carry the same shown_at.
        Statement select(db,
                         "SELECT id, title, body, shown_at, via FROM notifications_shown WHERE account = ? "
                         "ORDER BY rowid");
        select.Bind(1, account);
        while (select.Step())
            shown.push_back({select.Text(0), select.Text(1), select.Text(2), select.Int(3), select.Text(4)});
    });
    return shown;
}

}  // namespace zk::platform
