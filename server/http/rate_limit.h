#pragma once
// A limit of events per key (a client address, a player) in fixed windows of time: at most `limit` in each
// window of `windowSeconds`. At most `maxKeys` keys are tracked; when that many are active, a new key is
// refused until their windows pass (swept at most once a second), so strangers cannot grow it without bound.
// Thread-safe.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zk::server {

class RateLimit {
  public:
    RateLimit(int limit, int windowSeconds, std::size_t maxKeys = 100000);

    // Counts one event of `key` and says whether it is within the limit.
    bool Allow(const std::string& key, std::int64_t now);

    // Counts one event of a key in the window that began at `windowStart`, in a count every server shares;
    // the count with it, or none when that count cannot be had (then this process counts alone).
    using SharedCount =
        std::function<std::optional<std::int64_t>(const std::string& key, std::int64_t windowStart, int windowSeconds)>;
    // Counts in `shared` from now on (windows then begin at multiples of the window's length). Called before
    // any Allow.
    void Share(SharedCount shared) { _shared = std::move(shared); }

  private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };

    SharedCount _shared;
    int _limit;
    int _window;
    std::size_t _maxKeys;
    std::int64_t _lastSweep = 0;
    std::mutex _mutex;
    std::unordered_map<std::string, Window> _windows;
};

}  // namespace zk::server
