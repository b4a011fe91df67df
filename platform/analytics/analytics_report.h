#pragma once
// `zipkart-platform analytics-report [--day D]`: what the collector took on one day, read from its files —
// the number of each event per channel, the funnel of the game's runs (start → menu → match → end page →
// second match) and the events games had to drop before they could send them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace zk::platform {

struct AnalyticsReport {
    std::string day;
    // Channel → event name → count; a breadcrumb counts under "breadcrumb", a purchase under "purchase".
    std::map<std::string, std::map<std::string, int>> counts;
    // Runs of the game (sessions) that reached each step and every step before it.
    struct Funnel {
        int start = 0;
        int menu = 0;
        int match = 0;
        int endPage = 0;
        int secondMatch = 0;
    } funnel;
    // Events the games have dropped so far because their queues were full (all installations, all days).
    std::int64_t droppedOnDevices = 0;
};

// Reads the collector's files under `dataDir` for `day` ("YYYY-MM-DD") and its database for the dropped
// counts. Throws std::runtime_error when the database cannot be opened.
AnalyticsReport ReadAnalyticsReport(const std::filesystem::path& dataDir, const std::string& day);
std::string FormatAnalyticsReport(const AnalyticsReport& report);

}  // namespace zk::platform
