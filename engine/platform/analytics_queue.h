#pragma once
// The events of one analytics channel waiting to be sent, kept in a file so that they survive a restart
// while the collector cannot be reached. Bounded: with `capacity` events waiting, a new one drops the oldest,
// and the drops are counted (also across restarts). Each event gets the next sequence number of the queue
// ("seq"), so the collector can recognise one it already took when a run ended before its answer came.
//
// The file: a header line {"version": 1, "dropped", "nextSeq"}, then one event (a JSON object) per line,
// oldest first. Pushing appends a line; popping and dropping rewrite the file (dropping only now and then:
// until then the header's count plus the lines beyond `capacity` are the drops, which is also how a run that
// ended between two rewrites is read back). A line that cannot be read (a write cut short) counts as
// dropped. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace zk {

class AnalyticsQueue {
  public:
    using Json = nlohmann::json;

    // Loads what an earlier run left in `file` (made, with its folder, when missing), keeping the newest
    // `capacity` events (at least 1). A file that cannot be written leaves the queue in memory only (logged).
    AnalyticsQueue(std::filesystem::path file, std::size_t capacity);
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Adds `event` (an object) with the next "seq"; drops the oldest first when `capacity` are waiting.
    void Push(Json event);
    // Waiting events, oldest first.
    const std::deque<Json>& Waiting() const { return _events; }
    std::size_t Size() const { return _events.size(); }
    // Forgets the waiting events up to and including sequence number `seq` (the collector has them; events
    // dropped meanwhile are already gone).
    void PopThrough(std::int64_t seq);
    // Events dropped because the queue was full, since the file was made.
    std::uint64_t Dropped() const { return _dropped; }

  private:
    void Load();
    void Rewrite();
    void AppendLine(const Json& event);

    std::filesystem::path _file;
    std::size_t _capacity;
    std::deque<Json> _events;
    std::uint64_t _dropped = 0;
    std::int64_t _nextSeq = 0;
    // Lines in the file of events already dropped from memory; the file is rewritten when they pile up.
    std::size_t _staleLines = 0;
    std::ofstream _append;
};

}  // namespace zk
