#pragma once
// The global board and one board per country, kept in memory and mirrored from storage: built from every
// player at start, then updated after each committed trophy or country change (in commit order, see
// SqliteDatabase::Write). Thread-safe: readers share a lock, changes take it alone.

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/mirror/rank_index.h"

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
    // The player's trophies; none when the player is not on the boards.
    std::optional<int> TrophyOf(std::int64_t key) const;

    // Changes with every change of any board, and with NoteProfileChange(): a view built from the boards
    // (and the players' names) at one version is current while the version stays the same. Read it before
    // reading the boards, so a view is never labelled newer than it is.
    std::uint64_t Version() const { return _version.load(std::memory_order_acquire); }
    // A shown field of a player changed (the nickname) without a change of the boards.
    void NoteProfileChange() { _version.fetch_add(1, std::memory_order_acq_rel); }

  private:
    const RankIndex* Board(const std::string& country) const;

    mutable std::shared_mutex _mutex;
    std::atomic<std::uint64_t> _version{0};
    RankIndex _global;
    std::map<std::string, RankIndex> _countries;
    std::unordered_map<std::int64_t, std::pair<int, std::string>> _players;  // key → (trophy, country)
};

}  // namespace zk::server
