#pragma once
// The global board and one board per country, kept in memory and mirrored from storage: built from every
// player at start, then updated after each committed trophy or country change (in commit order, see
// Database::Write). Thread-safe: readers share a lock, changes take it alone.

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/core/rank_index.h"

namespace zk::server {

class Leaderboards {
  public:
    // Inserts or updates a player on the global board and on their country's board.
    void Set(std::int64_t key, int trophy, const std::string& country);
    void SetTrophy(std::int64_t key, int trophy);
    void SetCountry(std::int64_t key, const std::string& country);

    // Positions first..last of the global board (`country` empty) or of a country's board.
    std::vector<std::pair<std::int64_t, int>> Range(const std::string& country, int first, int last) const;
    // The player's position on a board; 0 when absent.
    int PositionOf(const std::string& country, std::int64_t key) const;
    int Size(const std::string& country) const;

  private:
    const RankIndex* Board(const std::string& country) const;

    mutable std::shared_mutex _mutex;
    RankIndex _global;
    std::map<std::string, RankIndex> _countries;
    std::unordered_map<std::int64_t, std::pair<int, std::string>> _players;  // key → (trophy, country)
};

}  // namespace zk::server
