#pragma once
// What the leaderboards need from storage: every player's trophies and country (to build the in-memory
// ranking at start), the rows to show, and seasons. Thread-safe; DbError on storage failure.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zk::server {

struct PlayerRow {
    std::string userId;
    std::string nickname;
    std::string country;
};

struct Season {
    std::int64_t id = 0;
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
};

class LeaderboardStore {
  public:
    virtual ~LeaderboardStore() = default;
    virtual void ForEachPlayer(
        const std::function<void(std::int64_t key, int trophy, const std::string& country)>& fn) = 0;
    // Every player with what the boards show of them (at start, for the in-memory directory).
    virtual void ForEachPlayerRow(
        const std::function<void(std::int64_t key, int trophy, const PlayerRow& row)>& fn) = 0;
    virtual std::unordered_map<std::int64_t, PlayerRow> Rows(const std::vector<std::int64_t>& keys) = 0;
    // The open season, made (starting at `startsAt`, ending at `endsAt`) when none is open.
    virtual Season OpenSeason(std::int64_t startsAt, std::int64_t endsAt) = 0;
    // Closes the season once, in one transaction: keeps its final standings (`standings`: keys in
    // position order with their trophies), applies the trophy reset above `resetFloor` (0: none), and opens
    // the next season [next start, next end). False when it was closed already (nothing is done twice).
    // `onReset` receives each (key, new trophy) after the commit.
    virtual bool CloseSeason(std::int64_t seasonId, const std::vector<std::pair<std::int64_t, int>>& standings,
                             int resetFloor, std::int64_t nextStart, std::int64_t nextEnd,
                             const std::function<void(std::int64_t key, int trophy)>& onReset) = 0;
    // Final standings of a closed season, first place first.
    virtual std::vector<std::pair<std::int64_t, int>> SeasonStandings(std::int64_t seasonId) = 0;
};

}  // namespace zk::server
