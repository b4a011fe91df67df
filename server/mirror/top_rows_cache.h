#pragma once
// The top rows of each board as ready JSON text (the array of PlayerDTO records), kept per board and
// rebuilt only when the boards' version moves (see Leaderboards::Version). Every player's main page shows
// the same top rows, so building them (a storage read for the names and a JSON writer) once per change
// instead of once per request is most of its cost. Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zk::server {

class TopRowsCache {
  public:
    // `build(country)` makes the JSON array text of a board's top rows ("" for the global board).
    explicit TopRowsCache(std::function<std::string(const std::string& country)> build) : _build(std::move(build)) {}

    // The text for `country` as of `version` (read from the boards before this call). Shared, never changed.
    std::shared_ptr<const std::string> Get(const std::string& country, std::uint64_t version);

  private:
    struct Entry {
        std::uint64_t version = 0;
        std::shared_ptr<const std::string> text;
    };
    std::function<std::string(const std::string&)> _build;
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace zk::server
