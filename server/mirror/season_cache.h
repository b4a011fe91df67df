#pragma once
// The open season, remembered until its end so that requests need no storage read for it. A season is
// closed only once it has ended (see CurrentSeason), so the one remembered is the open one for every
// moment before its end; from its end on it is never served, and the caller asks the store again (which
// closes it and opens the next). Thread-safe.

#include <cstdint>
#include <optional>
#include <shared_mutex>

#include "server/storage/leaderboard_store.h"

namespace zk::server {

class SeasonCache {
  public:
    // The remembered season when `now` is before its end.
    std::optional<Season> Get(std::int64_t now) const {
        std::shared_lock lock(_mutex);
        if (!_season || now >= _season->endsAt) return std::nullopt;
        return _season;
    }
    // Remembers `season` unless a later one is remembered already (two callers may race to put).
    void Put(const Season& season) {
        std::unique_lock lock(_mutex);
        if (!_season || season.id >= _season->id) _season = season;
    }

  private:
    mutable std::shared_mutex _mutex;
    std::optional<Season> _season;
};

}  // namespace zk::server
