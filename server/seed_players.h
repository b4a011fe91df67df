#pragma once
// Seed players: accounts with trophies, so that an empty server (a demo, a test, a benchmark) has
// leaderboards of any size. Player n (from 1) is "seed-<prefix>-<n>", nicknamed "<Prefix><n>", in
// `country`. Their trophies are either steps (`topTrophy` − (n − 1) × `step`, never below 0) or drawn like
// a real population (see `population`). Some may get a ghost: a run of the shipped seed runs, stored as the
// player's own ghost at their total, so that opponents are found all over the trophy range. Without
// `password` nobody can log in as them; with it (benchmark and test players) everyone can. Seeding again skips the ids
// that exist. Accounts are written in batches of one transaction each, so a million take seconds, not a commit each.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "server/settings.h"
#include "server/storage/account_store.h"
#include "server/storage/match_store.h"

namespace zk::server {

struct SeedPlayersOptions {
    int count = 0;
    std::string prefix = "racer";
    std::string country = "us";
    int topTrophy = 5000;
    int step = 1;
    // Trophies as players have them: `zeroShare` of them at 0 (every new player starts there), the others
    // falling off exponentially with mean `meanTrophy`, in tens (a race moves a total by tens), at most
    // `topTrophy`. Drawn from a fixed seed: the same board each time.
    bool population = false;
    double zeroShare = 0.4;
    int meanTrophy = 400;
    // Every `ghostEvery`-th player (0: none) gets a ghost: the runs of `ghostDir` (level<id>/ folders, as
    // assets/ghosts) handed out in turn.
    int ghostEvery = 0;
    std::filesystem::path ghostDir;
    std::string password;
};

// The trophy totals CreateSeedPlayers gives players 1, 2, … in turn (call it with n = 1, 2, … in order).
std::function<int(int n)> SeedTrophies(const SeedPlayersOptions& options);

struct SeedPlayersReport {
    int added = 0;
    int ghosts = 0;
};

SeedPlayersReport CreateSeedPlayers(AccountStore& accounts, MatchStore& matches, const ServerSettings& settings,
                                    const SeedPlayersOptions& options, std::int64_t now);

}  // namespace zk::server
