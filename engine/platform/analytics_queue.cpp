/*
 * Keeps a first-in, first-out list of JSON events in memory and mirrors it in a file. The
 * constructor reads the file and writes it out afresh, which also opens the append stream that
 * later pushes need. Push numbers an event and appends its line, while PopThrough removes
 * delivered events from the front and rewrites the file. When the file cannot be written, the list
 * in memory carries on alone until a later rewrite succeeds.
 */
#include "engine/platform/analytics_queue.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace zk {
namespace {

constexpr int FILE_VERSION = 1;

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, std::size_t capacity)
    : _file(std::move(file)), _capacity(std::max<std::size_t>(capacity, 1)) {
    Load();
    Rewrite();
}

void AnalyticsQueue::Load() {
    std::ifstream in(_file, std::ios::binary);
    if (!in) return;
    std::string line;
    bool first = true;
    std::int64_t lastSeq = -1;
    while (std::getline(in, line)) {
        Json value = Json::parse(line, nullptr, false);
        // Only the first line can be the header. Without one the counts start at 0 and the line is
        // read as an event.
        if (first && value.is_object() && value.contains("version")) {
            _dropped = value.value("dropped", std::uint64_t{0});
            _nextSeq = value.value("nextSeq", std::int64_t{0});
            first = false;
            continue;
        }
        first = false;
        if (!value.is_object() || !value.contains("seq") || !value["seq"].is_number_integer()) {
            ++_dropped;
            continue;
        }
        lastSeq = std::max(lastSeq, value["seq"].get<std::int64_t>());
        _events.push_back(std::move(value));
        if (_events.size() > _capacity) {
            _events.pop_front();
            ++_dropped;
        }
    }
    // The header is as old as the last rewrite, so lines appended since may have higher numbers. A
    // header with nextSeq 5 followed by events 5 to 7 gives 8, so the next event does not reuse
    // one of theirs.
    _nextSeq = std::max(_nextSeq, lastSeq + 1);
}

void AnalyticsQueue::Rewrite() {
    _append.close();
    std::error_code ignored;
    std::filesystem::create_directories(_file.parent_path(), ignored);
    // Written beside the real file and renamed over it, so a run that ends halfway leaves the
    // previous queue file readable.
    const auto temporary = std::filesystem::path(_file).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Json{{"version", FILE_VERSION}, {"dropped", _dropped}, {"nextSeq", _nextSeq}}.dump() << '\n';
        for (const Json& event : _events) out << event.dump() << '\n';
        out.flush();
        if (!out) {
            log::Warning("analytics: cannot write the queue {}; its events are kept in memory only", _file.string());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, _file, error);
    if (error) {
        log::Warning("analytics: cannot replace the queue {}: {}", _file.string(), error.message());
        return;
    }
    _staleLines = 0;
    _append.open(_file, std::ios::binary | std::ios::app);
}

void AnalyticsQueue::AppendLine(const Json& event) {
    if (!_append.is_open()) return;
    _append << event.dump() << '\n';
    _append.flush();
    if (!_append) {
        log::Warning("analytics: cannot append to the queue {}", _file.string());
        _append.close();
    }
}

void AnalyticsQueue::Push(Json event) {
    event["seq"] = _nextSeq++;
    if (_events.size() >= _capacity) {
        _events.pop_front();
        ++_dropped;
        // With a capacity of 100, the 51st stale line is the one that triggers the rewrite.
        ++_staleLines;
    }
    _events.push_back(std::move(event));
    AppendLine(_events.back());
    // The dropped lines stay in the file until they are many; reading it back counts them the same way.
    if (_staleLines > _capacity / 2) Rewrite();
}

void AnalyticsQueue::PopThrough(std::int64_t seq) {
    std::size_t count = 0;
    while (count < _events.size() && _events[count]["seq"].get<std::int64_t>() <= seq) ++count;
    if (count == 0) return;
    _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(count));
    Rewrite();
}

}  // namespace zk
