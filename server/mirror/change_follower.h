#pragma once
// Keeps this server's in-memory copies (the leaderboards, the player directory, the ghost pool) following
// changes other servers made to the database, from the items of their change notices (see PgChangeFeed for
// how they arrive, the PostgreSQL schema's version 2 for what they say). Each item says what a row is
// now, so applying one twice changes nothing. Thread-safe like the copies it changes.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "server/mirror/ghost_pool.h"
#include "server/mirror/leaderboards.h"
#include "server/mirror/mirrored_match_store.h"
#include "server/mirror/player_directory.h"
#include "server/storage/account_store.h"
#include "server/storage/leaderboard_store.h"

namespace zk::server {

class ChangeFollower {
  public:
    ChangeFollower(Leaderboards& boards, PlayerDirectory& directory, GhostPool& ghosts, MirroredMatchStore& matches,
                   AccountStore& accounts, LeaderboardStore& players)
        : _boards(boards),
          _directory(directory),
          _ghosts(ghosts),
          _matches(matches),
          _accounts(accounts),
          _players(players) {}

    // Applies a notice's items ("t KEY TROPHY", "a KEY", "g KEY LEVEL VERSION TROPHY", "seed", "all",
    // "ghosts"; separated by ';'). Storage errors are logged: the copy stays as it was until the next change.
    void Apply(std::string_view items);
    // Reads every player again (after notices may have been missed, or when one says "all") and the seeds.
    void ReadEverything();

    // Items applied (for /metrics).
    std::uint64_t Applied() const { return _applied.load(); }

  private:
    void ApplyItem(std::string_view item);
    void ReadAccount(std::int64_t key);

    Leaderboards& _boards;
    PlayerDirectory& _directory;
    GhostPool& _ghosts;
    MirroredMatchStore& _matches;
    AccountStore& _accounts;
    LeaderboardStore& _players;
    std::atomic<std::uint64_t> _applied{0};
};

}  // namespace zk::server
