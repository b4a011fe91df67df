#pragma once
// Seed players: accounts with trophies, so that an empty server (a demo, a test) has leaderboards of any
// size. Player n (from 1) is "seed-<prefix>-<n>", nicknamed "<Prefix><n>", in `country`, with
// `topTrophy` − (n − 1) × `step` trophies (never below 0). They have no password: nobody can log in as
// them. Seeding again skips the ids that exist.

#include <cstdint>
#include <string>

#include "server/storage/account_store.h"

namespace zk::server {

struct SeedPlayersOptions {
    int count = 0;
    std::string prefix = "racer";
    std::string country = "us";
    int topTrophy = 5000;
    int step = 1;
};

// The number of players added.
int CreateSeedPlayers(AccountStore& accounts, const SeedPlayersOptions& options, std::int64_t now);

}  // namespace zk::server
