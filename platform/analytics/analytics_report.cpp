/*
 * Builds a summary of one day and formats it as text. Reading goes through each channel's file
 * once, counting events by name and gathering the steps of each session across channels, then
 * turns the sessions into a funnel. The dropped total comes from the collector's database instead
 * and covers all days. Formatting works on the finished report alone and reads no files.
 */
#include "platform/analytics/analytics_report.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "common/analytics_wire.h"
#include "platform/analytics/analytics_module.h"
#include "platform/analytics/event_files.h"
#include "platform/database.h"

namespace zk::platform {
namespace {

// What the funnel reads of a run: the engine's "Scene loaded: …" breadcrumbs and the level-end event.
struct SessionSteps {
    bool menu = false;
    int matches = 0;
    bool endPage = false;
};

// Steps are only ever added, so the order in which channels and events are read does not matter.
void CountSteps(const nlohmann::ordered_json& event, SessionSteps& steps) {
    const std::string name = event.value("name", "");
    if (name == "breadcrumb") {
        const std::string text = event.value("text", "");
        if (text == "Scene loaded: MenuScene") steps.menu = true;
        if (text == "Scene loaded: GameplayScene") ++steps.matches;
    } else if (name == "level_end") {
        steps.endPage = true;
    }
}

std::int64_t DroppedOnDevices(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "zipkart-platform.db";
    // Opening a Database creates the file, so this test keeps a report on an unused directory from
    // leaving one behind.
    if (!std::filesystem::exists(file)) return 0;
    Database db(file);
    std::int64_t dropped = 0;
    db.Transaction([&](sqlite3* handle) {
        Statement table(handle,
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'analytics_installations'");
        // The database can exist without the collector's table; the total then stays 0.
        if (!table.Step()) return;
        // The largest count an installation reported on each channel, summed.
        Statement sum(handle, "SELECT COALESCE(SUM(dropped), 0) FROM analytics_installations");
        if (sum.Step()) dropped = sum.Int(0);
    });
    return dropped;
}

}  // namespace

AnalyticsReport ReadAnalyticsReport(const std::filesystem::path& dataDir, const std::string& day) {
    AnalyticsReport report;
    report.day = day;
    const EventFiles files(AnalyticsDirOf(dataDir));
    std::map<std::string, SessionSteps> sessions;
    for (std::string_view channel : analytics::CHANNEL_NAMES) {
        for (const auto& event : files.Read(channel, day)) {
            ++report.counts[std::string(channel)][event.value("name", "")];
            // Indexing creates the session on its first event, whatever that is, which is why
            // every session counts as started. Events without a session share the entry "".
            CountSteps(event, sessions[event.value("session", "")]);
        }
    }
    // Each step requires the ones before it. A session with the menu and two matches but no level
    // end adds to start, menu and match, but not to the end page or the second match.
    for (const auto& [session, steps] : sessions) {
        ++report.funnel.start;
        if (!steps.menu) continue;
        ++report.funnel.menu;
        if (steps.matches < 1) continue;
        ++report.funnel.match;
        if (!steps.endPage) continue;
        ++report.funnel.endPage;
        if (steps.matches >= 2) ++report.funnel.secondMatch;
    }
    report.droppedOnDevices = DroppedOnDevices(dataDir);
    return report;
}

std::string FormatAnalyticsReport(const AnalyticsReport& report) {
    std::string out = fmt::format("analytics {}\n", report.day);
    if (report.counts.empty()) out += "no events\n";
    // A channel gets an entry with its first event, so channels without events are not listed. The
    // maps keep channels and names sorted.
    for (const auto& [channel, names] : report.counts) {
        int total = 0;
        for (const auto& [name, count] : names) total += count;
        out += fmt::format("{}: {} events\n", channel, total);
        for (const auto& [name, count] : names) out += fmt::format("  {:<40} {}\n", name, count);
    }
    const auto& f = report.funnel;
    out += "funnel (runs of the game reaching each step)\n";
    out += fmt::format("  start {} -> menu {} -> match {} -> end page {} -> second match {}\n", f.start, f.menu,
                       f.match, f.endPage, f.secondMatch);
    out += fmt::format("dropped on devices before sending (all days): {}\n", report.droppedOnDevices);
    return out;
}

}  // namespace zk::platform
