/*
 * Stores events as lines of JSON in one file per channel and UTC day, and reads them back. Callers
 * derive the day with UtcDay and hand it over with each event; Append and Read then reach the same
 * path through FileOf.
 */
#include "platform/analytics/event_files.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace zk::platform {

std::string UtcDay(std::int64_t unixSeconds) {
    const auto seconds = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // The reentrant form fills a local struct, as HTTP threads may be here together. Years count
    // from 1900 and months from 0, hence the additions below: 0 gives "1970-01-01".
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

bool IsUtcDay(std::string_view day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    // Digits are verified before the arithmetic below relies on them; "2026-13-01" passes here and
    // fails on its month.
    for (std::size_t i = 0; i < day.size(); ++i)
        if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) return false;
    const int month = (day[5] - '0') * 10 + (day[6] - '0');
    const int date = (day[8] - '0') * 10 + (day[9] - '0');
    return month >= 1 && month <= 12 && date >= 1 && date <= 31;
}

std::filesystem::path EventFiles::FileOf(std::string_view channel, std::string_view day) const {
    return _root / std::string(channel) / (std::string(day) + ".jsonl");
}

void EventFiles::Append(std::string_view channel,
                        const std::vector<std::pair<std::string, nlohmann::ordered_json>>& byDay) {
    std::lock_guard lock(_mutex);
    std::filesystem::create_directories(_root / std::string(channel));
    std::string openDay;
    std::ofstream out;
    for (const auto& [day, event] : byDay) {
        // A file stays open while the day repeats. Days A, A, B, A open three times, and append
        // mode keeps what the first pass wrote.
        if (day != openDay) {
            if (out.is_open()) out.close();
            out.open(FileOf(channel, day), std::ios::app | std::ios::binary);
            if (!out) throw std::runtime_error("cannot append to " + FileOf(channel, day).string());
            openDay = day;
        }
        out << event.dump() << '\n';
    }
    // Buffered writes may fail only when flushed, so the stream is tested afterwards. With no
    // events no file was opened, and the test is skipped.
    out.flush();
    if (out.is_open() && !out) throw std::runtime_error("cannot write " + FileOf(channel, openDay).string());
}

std::vector<nlohmann::ordered_json> EventFiles::Read(std::string_view channel, std::string_view day) const {
    std::vector<nlohmann::ordered_json> events;
    // A missing file ends the loop at once and gives an empty list.
    std::ifstream in(FileOf(channel, day), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a broken line parses to a discarded value, which is not an object.
        auto event = nlohmann::ordered_json::parse(line, nullptr, false);
        if (event.is_object()) events.push_back(std::move(event));
    }
    return events;
}

}  // namespace zk::platform
