/*
 * Counts an event in the shared count when one is set and answers, otherwise in this process's own
 * map under the mutex.
 */
#include "server/http/rate_limit.h"

#include <algorithm>

namespace zk::server {

RateLimit::RateLimit(int limit, int windowSeconds, std::size_t maxKeys)
    : _limit(limit), _window(std::max(windowSeconds, 1)), _maxKeys(std::max<std::size_t>(maxKeys, 1)) {}

bool RateLimit::Allow(const std::string& key, std::int64_t now) {
    if (_shared) {
        // With a window of 60, an event at 125 counts in the window starting at 120.
        if (auto count = _shared(key, now - now % _window, _window)) return *count <= _limit;
    }
    std::lock_guard lock(_mutex);
    auto found = _windows.find(key);
    if (found == _windows.end()) {
        if (_windows.size() >= _maxKeys && now != _lastSweep) {
            _lastSweep = now;
            std::erase_if(_windows, [&](const auto& entry) { return entry.second.start + _window <= now; });
        }
        if (_windows.size() >= _maxKeys) return false;
        found = _windows.emplace(key, Window{now, 0}).first;
    }
    Window& window = found->second;
    // A local window starts at its key's own event, not at a multiple.
    if (window.start + _window <= now) window = Window{now, 0};
    if (window.count >= _limit) return false;
    ++window.count;
    return true;
}

}  // namespace zk::server
