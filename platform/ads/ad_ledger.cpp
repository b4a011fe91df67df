/*
 * Stores one row per ad load and one per consent entry, and decides which events an ad may still
 * take. A load inserts its row with the event columns at zero; later events find that row by ad id
 * and account and move it from unshown to shown to closed. The time columns double as flags, zero
 * meaning that the event has not happened. Each read and the write that rests on it share one
 * transaction. The tables must exist before the other methods run.
 */
#include "platform/ads/ad_ledger.h"

#include "platform/database.h"

namespace zk::platform {

// The match is exact, so "Click" or an empty name gives nullopt.
std::optional<AdEvent> AdEventNamed(const std::string& name) {
    if (name == "impression") return AdEvent::Impression;
    if (name == "click") return AdEvent::Click;
    if (name == "reward") return AdEvent::Reward;
    if (name == "close") return AdEvent::Close;
    return std::nullopt;
}

// IF NOT EXISTS keeps the rows already stored when this runs again; for the same reason, a column
// added to this text does not reach a table that already exists.
void AdLedger::Migrate() {
    _db.Execute(R"(
        CREATE TABLE IF NOT EXISTS ads_loads (
            ad_id TEXT PRIMARY KEY,
            account TEXT NOT NULL,
            network TEXT NOT NULL,
            unit TEXT NOT NULL,
            format TEXT NOT NULL,
            filled INTEGER NOT NULL,
            creative TEXT NOT NULL DEFAULT '',
            impression_at INTEGER NOT NULL DEFAULT 0,
            clicks INTEGER NOT NULL DEFAULT 0,
            rewarded_at INTEGER NOT NULL DEFAULT 0,
            closed_at INTEGER NOT NULL DEFAULT 0,
            created INTEGER NOT NULL);
        CREATE INDEX IF NOT EXISTS ads_loads_account ON ads_loads (account, network, unit);
        CREATE TABLE IF NOT EXISTS ads_consent (
            account TEXT NOT NULL,
            network TEXT NOT NULL,
            meta_group TEXT NOT NULL,
            meta_key TEXT NOT NULL,
            value TEXT NOT NULL,
            updated INTEGER NOT NULL,
            PRIMARY KEY (account, network, meta_group, meta_key));)");
}

// The count runs before the insert, so it leaves out the load being recorded: an account's first
// filled load returns 0, its third 2. Unfilled loads are stored too but do not move the number on.
// As `ad_id` is the primary key, each load needs an id of its own, filled or not.
int AdLedger::RecordLoad(const ServedAd& ad, bool filled, std::int64_t now) {
    int earlierFills = 0;
    _db.Transaction([&](sqlite3* db) {
        Statement count(db, "SELECT COUNT(*) FROM ads_loads WHERE account = ? AND filled = 1");
        count.Bind(1, ad.account);
        if (count.Step()) earlierFills = static_cast<int>(count.Int(0));
        Statement insert(db,
                         "INSERT INTO ads_loads (ad_id, account, network, unit, format, filled, creative, created) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.Bind(1, ad.adId).Bind(2, ad.account).Bind(3, ad.network).Bind(4, ad.unit).Bind(5, ad.format);
        insert.Bind(6, static_cast<std::int64_t>(filled ? 1 : 0)).Bind(7, ad.creative).Bind(8, now);
        insert.Step();
    });
    return earlierFills;
}

AdEventOutcome AdLedger::RecordEvent(const std::string& account, const std::string& adId, AdEvent event,
                                     std::int64_t now) {
    AdEventOutcome outcome = AdEventOutcome::Recorded;
    _db.Transaction([&](sqlite3* db) {
        // An unfilled load and another account's ad find no row here, so the caller cannot tell
        // them from an id that does not exist.
        Statement find(db,
                       "SELECT format, impression_at, rewarded_at, closed_at FROM ads_loads "
                       "WHERE ad_id = ? AND account = ? AND filled = 1");
        find.Bind(1, adId).Bind(2, account);
        if (!find.Step()) {
            outcome = AdEventOutcome::UnknownAd;
            return;
        }
        const std::string format = find.Text(0);
        const bool shown = find.Int(1) != 0;
        const bool rewarded = find.Int(2) != 0;
        const bool closed = find.Int(3) != 0;
        const char* update = nullptr;
        // Tested first, as it is the one event that needs no earlier impression. A repeat keeps
        // the first time, even when the ad has since been closed.
        if (event == AdEvent::Impression) {
            if (shown) outcome = AdEventOutcome::AlreadyRecorded;
            update = "UPDATE ads_loads SET impression_at = ? WHERE ad_id = ?";
        } else if (!shown) {
            outcome = AdEventOutcome::NotShown;
        } else if (closed) {
            // The close ends the ad's life: a reward has to be reported before it, and a second
            // close gets this outcome too.
            outcome = AdEventOutcome::AlreadyClosed;
        } else if (event == AdEvent::Click) {
            update = "UPDATE ads_loads SET clicks = clicks + 1 WHERE ad_id = ?";
        } else if (event == AdEvent::Reward) {
            // For another format `rewarded_at` stays 0, so the check after this one cannot replace
            // NotRewarded.
            if (format != "rewardedVideo") outcome = AdEventOutcome::NotRewarded;
            if (rewarded) outcome = AdEventOutcome::AlreadyRecorded;
            update = "UPDATE ads_loads SET rewarded_at = ? WHERE ad_id = ?";
        } else {
            update = "UPDATE ads_loads SET closed_at = ? WHERE ad_id = ?";
        }
        if (outcome != AdEventOutcome::Recorded || update == nullptr) return;
        Statement write(db, update);
        // The click statement has a single placeholder, the id; the others take the time first.
        if (event == AdEvent::Click) {
            write.Bind(1, adId);
        } else {
            write.Bind(1, now).Bind(2, adId);
        }
        write.Step();
    });
    return outcome;
}

void AdLedger::RecordConsent(const std::string& account, const std::string& network, const std::string& group,
                             const std::string& key, const std::string& value, std::int64_t now) {
    _db.Transaction([&](sqlite3* db) {
        // The primary key spans account, network, group and key, so a repeated entry overwrites
        // the value and its time and leaves no history.
        Statement upsert(db,
                         "INSERT INTO ads_consent (account, network, meta_group, meta_key, value, updated) "
                         "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account, network, meta_group, meta_key) "
                         "DO UPDATE SET value = excluded.value, updated = excluded.updated");
        upsert.Bind(1, account).Bind(2, network).Bind(3, group).Bind(4, key).Bind(5, value).Bind(6, now);
        upsert.Step();
    });
}

std::vector<AdLedger::ConsentEntry> AdLedger::Consent(const std::string& account) {
    std::vector<ConsentEntry> entries;
    _db.Transaction([&](sqlite3* db) {
        Statement rows(db,
                       "SELECT network, meta_group, meta_key, value FROM ads_consent WHERE account = ? "
                       "ORDER BY network, meta_group, meta_key");
        rows.Bind(1, account);
        while (rows.Step()) entries.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3)});
    });
    return entries;
}

std::vector<AdUnitCounts> AdLedger::Counts(const std::string& account) {
    std::vector<AdUnitCounts> counts;
    _db.Transaction([&](sqlite3* db) {
        // The comparisons yield 0 or 1, so their sums count rows, while clicks add up. Three loads
        // with two filled and one of those clicked twice give loads 3, fills 2, clicks 2. A unit
        // the account never loaded has no entry.
        Statement rows(db,
                       "SELECT network, unit, COUNT(*), SUM(filled), SUM(impression_at != 0), SUM(clicks), "
                       "SUM(rewarded_at != 0), SUM(closed_at != 0) FROM ads_loads WHERE account = ? "
                       "GROUP BY network, unit ORDER BY network, unit");
        rows.Bind(1, account);
        while (rows.Step()) {
            counts.push_back({rows.Text(0), rows.Text(1), static_cast<int>(rows.Int(2)), static_cast<int>(rows.Int(3)),
                              static_cast<int>(rows.Int(4)), static_cast<int>(rows.Int(5)),
                              static_cast<int>(rows.Int(6)), static_cast<int>(rows.Int(7))});
        }
    });
    return counts;
}

}  // namespace zk::platform
