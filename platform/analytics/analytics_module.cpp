/*
 * Collects analytics events posted over HTTP, one endpoint per channel. A handler checks the
 * entire batch first, then in one database transaction compares its sequence numbers with the last
 * one stored, appends the new events to day files and saves the new position. The Firebase channel
 * also depends on a second endpoint, which stores the dependency status that the events handler
 * later looks up. Both rely on the tables made by Migrate, so it has to run before requests
 * arrive. Handlers keep a pointer to the module, which must outlive them.
 */
#include "platform/analytics/analytics_module.h"

#include <sqlite3.h>

#include <optional>

#include "common/analytics_wire.h"
#include "engine/core/log.h"
#include "platform/database.h"
#include "platform/module_json.h"
#include "platform/service_settings.h"

namespace zk::platform {
namespace {

using server::HttpRequest;
using server::HttpResponse;

// Absent, non-integer and negative values all come back as none, while 0 passes. An unsigned
// number too large for 64 signed bits, such as 18446744073709551615, converts to a negative one
// (-1 here) and is refused as well.
std::optional<std::int64_t> NonNegative(const Json& body, const char* key) {
    auto value = Integer(body, key);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// [key, value] pairs (so that their order survives any JSON reader), texts and numbers only, keys and texts
// within the limits; written as an object in the order sent.
std::optional<Json> Parameters(const Json& event) {
    Json out = Json::object();
    auto it = event.find("parameters");
    // An event without parameters is accepted and gets an empty object, so the written line has
    // the field either way.
    if (it == event.end()) return out;
    if (!it->is_array() || it->size() > analytics::MAX_PARAMETERS) return std::nullopt;
    for (const Json& pair : *it) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) return std::nullopt;
        const auto& key = pair[0].get_ref<const std::string&>();
        const Json& value = pair[1];
        // A repeated key is refused because the assignment below would silently replace the first
        // value: [["a", 1], ["a", 2]] fails as a whole.
        if (key.empty() || key.size() > analytics::MAX_NAME_BYTES || out.contains(key)) return std::nullopt;
        // A text over the limit falls through both tests to the refusal, as do booleans, nulls and
        // nested values.
        if (value.is_string() && value.get_ref<const std::string&>().size() <= analytics::MAX_TEXT_BYTES)
            out[key] = value;
        else if (value.is_number())
            out[key] = value;
        else
            return std::nullopt;
    }
    return out;
}

// The event as the collector writes it (its fields in a fixed order), or none when it is malformed.
std::optional<Json> CheckedEvent(const Json& event) {
    // The line is built up from known fields rather than copied, so extra fields the game sends
    // are not written. One bad field refuses the event, and the caller then refuses its batch.
    if (!event.is_object()) return std::nullopt;
    auto session = Text(event, "session", analytics::MAX_NAME_BYTES);
    auto seq = NonNegative(event, "seq");
    auto time = NonNegative(event, "time");
    auto type = Text(event, "type", analytics::MAX_NAME_BYTES);
    if (!session || !seq || !time || !type) return std::nullopt;
    Json line = {{"session", *session}, {"seq", *seq}, {"time", *time}, {"type", *type}};
    if (*type == "event") {
        auto name = Text(event, "name", analytics::MAX_NAME_BYTES);
        auto parameters = Parameters(event);
        if (!name || !parameters) return std::nullopt;
        line["name"] = *name;
        line["parameters"] = std::move(*parameters);
        // Optional, but of the wrong type it refuses the event. The presence test must come first,
        // since operator[] on a const object requires the key to exist.
        if (event.contains("valueToSum")) {
            if (!event["valueToSum"].is_number()) return std::nullopt;
            line["valueToSum"] = event["valueToSum"];
        }
    } else if (*type == "purchase") {
        auto currency = Text(event, "currency", analytics::MAX_NAME_BYTES);
        auto parameters = Parameters(event);
        auto amount = event.find("amount");
        auto success = event.find("success");
        // The comparisons with end() must precede the type tests, which dereference the iterators.
        if (!currency || !parameters || amount == event.end() || !amount->is_number() || success == event.end() ||
            !success->is_boolean())
            return std::nullopt;
        // Purchases and breadcrumbs get a fixed name because the report counts events by "name".
        line["name"] = "purchase";
        line["amount"] = *amount;
        line["currency"] = *currency;
        line["success"] = *success;
        line["parameters"] = std::move(*parameters);
    } else if (*type == "breadcrumb") {
        auto text = Text(event, "text", analytics::MAX_TEXT_BYTES);
        if (!text) return std::nullopt;
        line["name"] = "breadcrumb";
        line["text"] = *text;
    } else {
        return std::nullopt;
    }
    return line;
}

}  // namespace

// The collector and the report both take the directory from here, so they look in the same place.
std::filesystem::path AnalyticsDirOf(const std::filesystem::path& dataDir) {
    return dataDir / "analytics";
}

// The context is kept by reference and must outlive the module; the directory of the files is
// settled once, here.
AnalyticsModule::AnalyticsModule(const ModuleContext& context)
    : _context(context), _files(AnalyticsDirOf(DataDirOf(context.settings))) {}

void AnalyticsModule::Migrate(Database& db) {
    // IF NOT EXISTS lets this run at every start without touching stored rows. The primary keys
    // are also what the ON CONFLICT clauses of the handlers match on, so changing one means
    // changing the other.
    db.Execute(
        "CREATE TABLE IF NOT EXISTS analytics_installations ("
        " installation TEXT NOT NULL, channel TEXT NOT NULL, account TEXT NOT NULL,"
        " last_seq INTEGER NOT NULL, dropped INTEGER NOT NULL, PRIMARY KEY (installation, channel));"
        "CREATE TABLE IF NOT EXISTS analytics_dependency_checks ("
        " installation TEXT PRIMARY KEY, status INTEGER NOT NULL, checked_at INTEGER NOT NULL);");
}

void AnalyticsModule::Register(server::Router& router) {
    for (std::string_view name : analytics::CHANNEL_NAMES) {
        // An owned copy for the handler to capture by value, since it runs long after this loop
        // has ended.
        const std::string channel(name);
        router.Add("/analytics/" + channel + "/events", [this, channel](const HttpRequest& request) {
            const auto parsed = Body(request);
            if (!parsed) return BadRequest("the body must be a JSON object");
            const Json& body = *parsed;
            const auto account = Text(body, "account", analytics::MAX_NAME_BYTES);
            const auto installation = Text(body, "installation", analytics::MAX_NAME_BYTES);
            auto dropped = NonNegative(body, "dropped");
            auto events = body.find("events");
            if (!account || !installation || !dropped || events == body.end() || !events->is_array() ||
                events->empty() || events->size() > analytics::MAX_BATCH_EVENTS)
                return BadRequest(
                    "'account' and 'installation' must be short texts, 'dropped' an integer of at least 0 and "
                    "'events' a list of 1 to 40 events");
            // Nothing is written until every event has passed, so a bad last event leaves no trace
            // of the earlier ones.
            std::vector<Json> checked;
            for (const Json& event : *events) {
                auto line = CheckedEvent(event);
                if (!line) return BadRequest("an event is malformed");
                // Gaps are fine but repeats are not: 5, 7 passes, while 5, 5 and 7, 6 are refused.
                // Without this, an event out of order would be taken for a retry below and lost.
                if (!checked.empty() && (*line)["seq"].get<std::int64_t>() <= checked.back()["seq"].get<std::int64_t>())
                    return BadRequest("'seq' must rise within a batch");
                checked.push_back(std::move(*line));
            }
            // Read once, so all lines of a batch carry the same time of receipt.
            const std::int64_t received = _context.clock();
            int accepted = 0, duplicates = 0, refused = 0;
            // Reading the last number, appending and saving happen under the database lock, so two
            // copies of one batch cannot both count as new. If the append throws, the rollback
            // keeps the old last_seq and the game's retry is judged against that.
            _context.db.Transaction([&](sqlite3* db) {
                // Below every valid number, so that event 0 of an unknown installation counts as
                // new.
                std::int64_t lastSeq = -1;
                {
                    Statement last(db,
                                   "SELECT last_seq FROM analytics_installations WHERE installation = ?1 AND "
                                   "channel = ?2");
                    last.Bind(1, *installation).Bind(2, channel);
                    if (last.Step()) lastSeq = last.Int(0);
                }
                bool dependenciesPassed = true;
                if (channel == "firebase") {
                    Statement check(db, "SELECT status FROM analytics_dependency_checks WHERE installation = ?1");
                    check.Bind(1, *installation);
                    // An installation that never asked for the check has no row and counts as not
                    // passed.
                    dependenciesPassed = check.Step() && check.Int(0) == analytics::DEPENDENCIES_AVAILABLE;
                }
                std::vector<std::pair<std::string, Json>> byDay;
                for (Json& line : checked) {
                    const auto seq = line["seq"].get<std::int64_t>();
                    // With 4 stored, a batch of 3, 4, 5, 6 gives two duplicates and two new
                    // events, and leaves lastSeq at 6.
                    if (seq <= lastSeq) {
                        ++duplicates;
                        continue;
                    }
                    // Moved on before the dependency test, so refused events also count as taken:
                    // sending them again after a passed check reports duplicates.
                    lastSeq = seq;
                    if (!dependenciesPassed) {
                        ++refused;
                        continue;
                    }
                    Json written = {{"received", received}, {"account", *account}, {"installation", *installation}};
                    // The event has none of the three keys above, so this only adds its fields
                    // after them.
                    written.update(line);
                    // The day comes from the event's own time, not its receipt, so a batch can
                    // span files: time 86399 goes to 1970-01-01 and 86400 to 1970-01-02.
                    byDay.emplace_back(UtcDay(line["time"].get<std::int64_t>()), std::move(written));
                    ++accepted;
                }
                if (!byDay.empty()) _files.Append(channel, byDay);
                // Runs even when nothing was accepted, to keep the account and the dropped count
                // current. MAX stops a late retry from lowering a count: after 7, a report of 5
                // leaves 7.
                Statement save(db,
                               "INSERT INTO analytics_installations (installation, channel, account, last_seq, "
                               "dropped) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (installation, channel) DO UPDATE "
                               "SET account = ?3, last_seq = MAX(last_seq, ?4), dropped = MAX(dropped, ?5)");
                save.Bind(1, *installation).Bind(2, channel).Bind(3, *account).Bind(4, lastSeq).Bind(5, *dropped);
                save.Step();
            });
            if (refused > 0)
                log::Info("analytics {}: refused {} events of installation {} (dependency check not passed)", channel,
                          refused, *installation);
            // The three counts add up to the size of the batch.
            return Answer({{"accepted", accepted}, {"duplicates", duplicates}, {"refused", refused}});
        });
    }
    router.Add("/analytics/firebase/dependencies", [this](const HttpRequest& request) {
        const auto body = Body(request);
        // A body that is not a JSON object leaves both texts empty and gets the same 400 as a
        // missing field.
        const auto account = body ? Text(*body, "account", analytics::MAX_NAME_BYTES) : std::nullopt;
        const auto installation = body ? Text(*body, "installation", analytics::MAX_NAME_BYTES) : std::nullopt;
        if (!account || !installation) return BadRequest("'account' and 'installation' must be short texts");
        const int status = _context.settings.analytics.firebaseDependencyStatus;
        // The events handler reads this stored status, not the setting, so a changed setting
        // reaches an installation only when it asks again.
        _context.db.Transaction([&](sqlite3* db) {
            Statement save(db,
                           "INSERT INTO analytics_dependency_checks (installation, status, checked_at) VALUES "
                           "(?1, ?2, ?3) ON CONFLICT (installation) DO UPDATE SET status = ?2, checked_at = ?3");
            save.Bind(1, *installation).Bind(2, std::int64_t{status}).Bind(3, _context.clock());
            save.Step();
        });
        return Answer({{"status", status}, {"statusName", analytics::DependencyStatusName(status)}});
    });
}

}  // namespace zk::platform
