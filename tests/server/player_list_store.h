#pragma once
// A leaderboard store holding only what a board rebuild reads of the database: every player's key, total
// and country. Anything else asked of it throws, so a rebuild that starts reading more is noticed.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/leaderboard_store.h"

namespace zk::server::test {

class PlayerListStore final : public LeaderboardStore {
  public:
    std::map<std::int64_t, std::pair<int, std::string>> rows;  // key → (trophy, country as stored)

    void ForEachPlayer(const std::function<void(std::int64_t, int, const std::string&)>& fn) override {
        for (const auto& [key, row] : rows) fn(key, row.first, row.second);
    }
    void ForEachPlayerRow(const std::function<void(std::int64_t, int, const PlayerRow&)>&) override { Unused(); }
    std::unordered_map<std::int64_t, PlayerRow> Rows(const std::vector<std::int64_t>&) override { Unused(); }
    Season OpenSeason(std::int64_t, std::int64_t) override { Unused(); }
    bool CloseSeason(std::int64_t, const std::vector<std::pair<std::int64_t, int>>&, int, std::int64_t, std::int64_t,
                     const std::function<void(std::int64_t, int)>&) override {
        Unused();
    }
    std::vector<std::pair<std::int64_t, int>> SeasonStandings(std::int64_t) override { Unused(); }

  private:
    [[noreturn]] static void Unused() { throw std::logic_error("not read by a board rebuild"); }
};

}  // namespace zk::server::test
