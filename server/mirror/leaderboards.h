#pragma once
// The global board and one board per country, kept in memory and mirrored from storage: built from every
// player at start, then updated after each committed trophy or country change (in commit order, see
// SqliteDatabase::Write). Thread-safe: readers share a lock, changes take it alone.
//
// Shared (Share, setting `redis`): the changes committed here go to the Redis boards too, and positions,
// pages and sizes are read from there; whenever Redis cannot answer (away, or its boards being rebuilt)
// they are answered from memory, which follows the database whatever Redis does.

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
#include "server/storage/redis/redis_boards.h"

namespace zk::server {

class Leaderboards {
  public:
    // Called before any change or read (not thread-safe itself).
    void Share(RedisBoards* shared) { _shared = shared; }

    // A change committed by this server: inserts or updates a player on the global board and on their
    // country's board, here and in the shared boards.
    void Set(std::int64_t key, int trophy, const std::string& country);
    void SetTrophy(std::int64_t key, int trophy);
    void SetCountry(std::int64_t key, const std::string& country);
    // What the database says of a player, read at start or heard from another server's change (whose
    // committer shares it): in memory only.
    void Learn(std::int64_t key, int trophy, const std::string& country);
    void LearnTrophy(std::int64_t key, int trophy);

    // Positions first..last of the global board (`country` empty) or of a country's board.
    std::vector<std::pair<std::int64_t, int>> Range(const std::string& country, int first, int last) const;
    // The same from memory alone.
    std::vector<std::pair<std::int64_t, int>> RangeHere(const std::string& country, int first, int last) const;
    // The player's position on a board; 0 when absent.
    int PositionOf(const std::string& country, std::int64_t key) const;
    int Size(const std::string& country) const;
    int PositionOfHere(const std::string& country, std::int64_t key) const;
    int SizeHere(const std::string& country) const;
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
    // The change in memory, and when `share` in the shared boards (under the lock, so that they get a
    // player's changes in the order they were made here).
    void Change(std::int64_t key, int trophy, const std::string& country, bool share);
    void ChangeTrophy(std::int64_t key, int trophy, bool share);

    RedisBoards* _shared = nullptr;

    mutable std::shared_mutex _mutex;
    std::atomic<std::uint64_t> _version{0};
    RankIndex _global;
    std::map<std::string, RankIndex> _countries;
    std::unordered_map<std::int64_t, std::pair<int, std::string>> _players;  // key → (trophy, country)
};

}  // namespace zk::server
