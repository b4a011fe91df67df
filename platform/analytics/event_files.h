#pragma once
// The collector's files: one JSON line per event, in "<data dir>/analytics/<channel>/<YYYY-MM-DD>.jsonl" by
// the event's own UTC day, in the order the events arrived. Appends are serialised here, so the HTTP
// threads may call Append together.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk::platform {

// "2026-12-31" for a Unix time (UTC).
std::string UtcDay(std::int64_t unixSeconds);
// True for a day written as UtcDay writes it.
bool IsUtcDay(std::string_view day);

class EventFiles {
  public:
    explicit EventFiles(std::filesystem::path root) : _root(std::move(root)) {}

    // Appends each line (one event, already checked) to its channel's file of its day, and flushes; throws
    // std::runtime_error when a file cannot be written.
    void Append(std::string_view channel, const std::vector<std::pair<std::string, nlohmann::ordered_json>>& byDay);
    // The events of `channel` on `day`, oldest first; lines that are not JSON objects are skipped.
    std::vector<nlohmann::ordered_json> Read(std::string_view channel, std::string_view day) const;
    std::filesystem::path FileOf(std::string_view channel, std::string_view day) const;

  private:
    std::filesystem::path _root;
    std::mutex _mutex;
};

}  // namespace zk::platform
