#pragma once
// A limit of events per key (a client address, a player) in fixed windows of time: at most `limit` in each
// window of `windowSeconds`. At most `maxKeys` keys are tracked; when that many are active, a new key is
// refused until their windows pass (swept at most once a second), so strangers cannot grow it without bound.
// Thread-safe.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zk::server {

class RateLimit {
  public:
    RateLimit(int limit, int windowSeconds, std::size_t maxKeys = 100000);

    // Counts one event of `key` and says whether it is within the limit.
    bool Allow(const std::string& key, std::int64_t now);

  private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };

    int _limit;
    int _window;
    std::size_t _maxKeys;
    std::int64_t _lastSweep = 0;
    std::mutex _mutex;
    std::unordered_map<std::string, Window> _windows;
};

}  // namespace zk::server
